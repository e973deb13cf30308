# The outside program's project, as another program would build against an
# installed TARVEX (the install test copies it in as CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)
project(tarvex_outside LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(tarvex REQUIRED)
add_executable(outside outside.cpp)
target_link_libraries(outside PRIVATE tarvex::ksl tarvex::idmsys)
