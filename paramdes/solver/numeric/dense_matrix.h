// Dense linear algebra of the numeric solver: the Newton equations J x = -r
// (square, or with fewer equations than unknowns by the minimum-norm
// solution), the singular value decomposition and the rank test that judges
// which equations of a Jacobian are independent.  Matrices are small and
// stored row by row; every tolerance comes from the kit's resolutions.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_DENSE_MATRIX_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_DENSE_MATRIX_H

#include <memory>

namespace ksl {

// Solver of one square system A x = -b.  The matrix is not changed; the
// solution is written by solve(), which answers 1 when solved and 0 when the
// matrix is singular (x is then undefined).
class square_solver {
 public:
  square_solver(int order, const double* matrix, const double* rhs, double* solution)
      : order(order), matrix(matrix), rhs(rhs), solution(solution) {}
  virtual int solve() = 0;
  virtual ~square_solver() = default;
  square_solver(const square_solver&) = delete;
  square_solver& operator=(const square_solver&) = delete;

  int order;
  const double* matrix;  // n x n, row by row
  const double* rhs;     // b
  double* solution;      // x
  int factor = 1;        // 1: factorise before solving
};

// Order 1: singular only for an exact zero.
class square_solver_1 : public square_solver {
 public:
  square_solver_1(const double* matrix, const double* rhs, double* solution)
      : square_solver(1, matrix, rhs, solution) {}
  int solve() override;
};

// Order 2 by the determinant; a determinant that is negligible against the
// largest entry counts as zero.
class square_solver_2 : public square_solver {
 public:
  square_solver_2(const double* matrix, const double* rhs, double* solution)
      : square_solver(2, matrix, rhs, solution) {}
  int solve() override;
  double determinant = 0.0;
};

// Any order: LU decomposition with scaled partial pivoting.  Up to order 10
// the work arrays lie inside the object.
class lu_solver : public square_solver {
 public:
  static constexpr int kInlineOrder = 10;
  lu_solver(int order, const double* matrix, const double* rhs, double* solution);
  int solve() override;

  int singular = 0;
  double* work;  // the factors, n x n
  int* perm;     // row interchanged with row i at step i
  double* scale; // largest magnitude of each row

 private:
  // Factorises; answers 0 when the matrix is singular.
  int factorise();
  double inline_work_[kInlineOrder * kInlineOrder];
  int inline_perm_[kInlineOrder];
  double inline_scale_[kInlineOrder];
  std::unique_ptr<double[]> heap_work_;
  std::unique_ptr<int[]> heap_perm_;
  std::unique_ptr<double[]> heap_scale_;
};

// Solves J x = -r with m equations and n unknowns (J m x n row by row):
// directly when m = n, else through the normal matrix J J^T, which gives the
// minimum-norm solution for m < n.  Answers 1 solved, 0 singular.
int dense_solve(int m, int n, const double* jacobian, const double* residual, double* x);

// Numerical rank of the m x n matrix held in the N x N storage a (N = max(m,
// n), row stride N), which is padded with zeros and overwritten.  Writes N row
// flags (1 independent, 0 dependent) and, when asked, a condition estimate.
// Answers 0 when the decomposition fails.
int rank_select(double* a, int m, int n, int* row_flags, double* condition);

// Golub-Reinsch decomposition A = U diag(w) V^T of a rows x columns matrix
// (rows >= columns).  U replaces A; w (columns) and V (columns x columns) are
// outputs; the singular values are not sorted.  Answers 1 done, 0 failed.
int svd(double* a, int rows, int columns, double* w, double* v);

// sqrt(a^2 + b^2) without overflow or harmful underflow.
double hypot_safe(double a, double b);

}  // namespace ksl

#endif
