// The stack of a graph walk.  Its first entries live inside the object, so
// the many walks that stay small (a node and its few neighbours) never
// allocate; a longer walk moves to the heap, doubling as it grows.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_WALK_STACK_H
#define TARVEX_PARAMDES_SOLVER_KIT_WALK_STACK_H

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace ksl {

template <typename T, std::size_t N = 16>
class walk_stack {
  static_assert(std::is_trivially_destructible_v<T>, "a walk step is dropped without a destructor");

 public:
  walk_stack() = default;
  walk_stack(std::initializer_list<T> steps) {
    for (const T& s : steps) push_back(s);
  }
  ~walk_stack() {
    if (data_ != inner()) std::allocator<T>().deallocate(data_, capacity_);
  }
  walk_stack(const walk_stack&) = delete;
  walk_stack& operator=(const walk_stack&) = delete;

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  T& back() { return data_[size_ - 1]; }
  T& operator[](std::size_t i) { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  std::reverse_iterator<T*> rbegin() { return std::reverse_iterator<T*>(end()); }
  std::reverse_iterator<T*> rend() { return std::reverse_iterator<T*>(begin()); }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void push_back(const T& step) {
    if (size_ == capacity_) {
      const T copy = step;  // step may live in the storage that moves
      grow();
      ::new (static_cast<void*>(data_ + size_)) T(copy);
    } else {
      ::new (static_cast<void*>(data_ + size_)) T(step);
    }
    ++size_;
  }
  template <typename... A>
  T& emplace_back(A&&... args) {
    push_back(T{std::forward<A>(args)...});
    return back();
  }

 private:
  T* inner() { return std::launder(reinterpret_cast<T*>(inner_)); }
  void grow() {
    const std::size_t bigger = capacity_ * 2;
    T* moved = std::allocator<T>().allocate(bigger);
    for (std::size_t i = 0; i < size_; ++i) ::new (static_cast<void*>(moved + i)) T(data_[i]);
    if (data_ != inner()) std::allocator<T>().deallocate(data_, capacity_);
    data_ = moved;
    capacity_ = bigger;
  }

  alignas(T) unsigned char inner_[N * sizeof(T)];
  T* data_ = inner();
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
};

}  // namespace ksl

#endif
