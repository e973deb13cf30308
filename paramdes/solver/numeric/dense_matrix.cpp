#include "paramdes/solver/numeric/dense_matrix.h"

#include <cmath>
#include <utility>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

double hypot_safe(double a, double b) {
  double p = std::fabs(a);
  double q = std::fabs(b);
  if (q > p) std::swap(p, q);
  if (p == 0.0) return 0.0;
  double r = q / p;
  return p * std::sqrt(1.0 + r * r);
}

int square_solver_1::solve() {
  if (matrix[0] == 0.0) return 0;
  solution[0] = -rhs[0] / matrix[0];
  return 1;
}

int square_solver_2::solve() {
  const double* a = matrix;
  if (factor) {
    determinant = a[3] * a[0] - a[1] * a[2];
    double amax = 0.0;
    for (int i = 0; i < 4; ++i) amax = std::fmax(amax, std::fabs(a[i]));
    if (determinant == 0.0 || std::fabs(determinant) <= res_angular() * amax) determinant = 0.0;
    factor = 0;
  }
  if (determinant == 0.0) return 0;
  solution[0] = -(a[3] * rhs[0] - a[1] * rhs[1]) / determinant;
  solution[1] = -(a[0] * rhs[1] - a[2] * rhs[0]) / determinant;
  return 1;
}

lu_solver::lu_solver(int n, const double* matrix, const double* rhs, double* solution)
    : square_solver(n, matrix, rhs, solution) {
  if (n <= kInlineOrder) {
    work = inline_work_;
    perm = inline_perm_;
    scale = inline_scale_;
  } else {
    heap_work_.reset(new double[static_cast<size_t>(n) * n]);
    heap_perm_.reset(new int[n]);
    heap_scale_.reset(new double[n]);
    work = heap_work_.get();
    perm = heap_perm_.get();
    scale = heap_scale_.get();
  }
}

int lu_solver::factorise() {
  const int n = order;
  const double eps = res_angular();
  for (int i = 0; i < n * n; ++i) work[i] = matrix[i];

  // Row scales: a zero row, or one negligible against the largest, makes the
  // matrix singular before any elimination.
  double amax = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s = std::fmax(s, std::fabs(work[i * n + j]));
    scale[i] = s;
    amax = std::fmax(amax, s);
  }
  for (int i = 0; i < n; ++i)
    if (scale[i] == 0.0 || amax * eps >= scale[i]) return 0;

  for (int i = 0; i < n - 1; ++i) {
    int choice = -1;
    double best = 0.0;
    for (int r = i; r < n; ++r) {
      double v = std::fabs(work[r * n + i]) / scale[r];
      if (v > best) {
        best = v;
        choice = r;
      }
    }
    if (choice < 0 || scale[choice] * eps >= std::fabs(work[choice * n + i])) return 0;
    if (choice != i) {
      for (int j = 0; j < n; ++j) std::swap(work[i * n + j], work[choice * n + j]);
      std::swap(scale[i], scale[choice]);
    }
    perm[i] = choice;
    const double pivot = work[i * n + i];
    for (int r = i + 1; r < n; ++r) {
      double f = work[r * n + i] / pivot;
      for (int j = i + 1; j < n; ++j) work[r * n + j] -= f * work[i * n + j];
      work[r * n + i] = f;
    }
  }
  perm[n - 1] = n - 1;
  return std::fabs(work[(n - 1) * n + n - 1]) > scale[n - 1] * eps ? 1 : 0;
}

int lu_solver::solve() {
  const int n = order;
  if (factor) {
    singular = factorise() ? 0 : 1;
    factor = 0;
  }
  if (singular) return 0;
  double* x = solution;
  for (int i = 0; i < n; ++i) x[i] = rhs[i];
  for (int i = 0; i < n; ++i) {
    if (perm[i] != i) std::swap(x[i], x[perm[i]]);
    double sum = x[i];
    for (int k = 0; k < i; ++k) sum -= work[i * n + k] * x[k];
    x[i] = sum;
  }
  for (int i = n - 1; i >= 0; --i) {
    double sum = -x[i];
    for (int k = i + 1; k < n; ++k) sum -= work[i * n + k] * x[k];
    x[i] = sum / work[i * n + i];
  }
  return 1;
}

namespace {

// Square solve by the order's solver.
int solve_square(int n, const double* a, const double* b, double* x) {
  if (n == 1) return square_solver_1(a, b, x).solve();
  if (n == 2) return square_solver_2(a, b, x).solve();
  return lu_solver(n, a, b, x).solve();
}

// The least-squares step of minimum norm, through the singular value
// decomposition, for rows that say again what others say (J J^T singular)
// together with an unknown that no row holds (J^T J singular too): a
// floating slot whose circles' radii are tied and given is held by more
// rows than it has unknowns, and a circle's place along the sides by none.
// The directions whose singular values are negligible beside the largest
// (as the normal matrix's pivot test would find them) take no step.
int least_squares_by_svd(int m, int n, const double* j, const double* r, double* x) {
  std::vector<double> u(j, j + static_cast<size_t>(m) * n);
  std::vector<double> w(static_cast<size_t>(n)), v(static_cast<size_t>(n) * n);
  if (!svd(u.data(), m, n, w.data(), v.data())) return 0;
  double largest = 0.0;
  for (double value : w) largest = std::fmax(largest, value);
  const double cut = largest * std::sqrt(res_angular());
  if (!(largest > 0.0)) return 0;
  for (int c = 0; c < n; ++c) x[c] = 0.0;
  for (int k = 0; k < n; ++k) {
    if (!(w[k] > cut)) continue;
    double along = 0.0;
    for (int i = 0; i < m; ++i) along += u[static_cast<size_t>(i) * n + k] * r[i];
    const double f = -along / w[k];
    for (int c = 0; c < n; ++c) x[c] += f * v[static_cast<size_t>(c) * n + k];
  }
  return 1;
}

}  // namespace

int dense_solve(int m, int n, const double* j, const double* r, double* x) {
  if (m <= 0 || n <= 0) return 0;
  if (m == n) return solve_square(n, j, r, x);

  // The smaller of the two normal matrices: G = J J^T with G y = -r and
  // x = J^T y for m < n (the minimum-norm solution), G = J^T J with
  // G x = -J^T r for m > n (the least-squares solution: rows that say
  // again what others say leave J J^T singular, J^T J not).  Up to order
  // 10 on the stack.
  const bool wide = m < n;
  const int k_order = wide ? m : n;
  constexpr int kInline = lu_solver::kInlineOrder;
  double inline_g[kInline * kInline];
  double inline_y[kInline];
  std::vector<double> heap;
  double* g = inline_g;
  double* y = inline_y;
  if (k_order > kInline) {
    heap.resize(static_cast<size_t>(k_order) * k_order + k_order);
    g = heap.data();
    y = g + static_cast<size_t>(k_order) * k_order;
  }
  if (wide) {
    for (int i = 0; i < m; ++i) {
      for (int k = i; k < m; ++k) {
        double s = 0.0;
        for (int c = 0; c < n; ++c) s += j[i * n + c] * j[k * n + c];
        g[i * m + k] = s;
        g[k * m + i] = s;
      }
    }
    if (!solve_square(m, g, r, y)) return 0;
    for (int c = 0; c < n; ++c) {
      double s = 0.0;
      for (int k = 0; k < m; ++k) s += j[k * n + c] * y[k];
      x[c] = s;
    }
    return 1;
  }
  for (int a = 0; a < n; ++a) {
    for (int b = a; b < n; ++b) {
      double s = 0.0;
      for (int i = 0; i < m; ++i) s += j[i * n + a] * j[i * n + b];
      g[a * n + b] = s;
      g[b * n + a] = s;
    }
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += j[i * n + a] * r[i];
    y[a] = s;
  }
  if (solve_square(n, g, y, x)) return 1;
  return least_squares_by_svd(m, n, j, r, x);
}

int svd(double* a, int m, int n, double* w, double* v) {
  if (m < n || n <= 0) return 0;
  std::vector<double> rv1(n);
  auto A = [a, n](int i, int j) -> double& { return a[i * n + j]; };
  auto V = [v, n](int i, int j) -> double& { return v[i * n + j]; };
  double g = 0.0, scale = 0.0, anorm = 0.0;
  int l = 0;

  // Householder reduction to bidiagonal form.
  for (int i = 0; i < n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = scale = 0.0;
    double s = 0.0;
    for (int k = i; k < m; ++k) scale += std::fabs(A(k, i));
    if (scale != 0.0) {
      for (int k = i; k < m; ++k) {
        A(k, i) /= scale;
        s += A(k, i) * A(k, i);
      }
      double f = A(i, i);
      g = -std::copysign(std::sqrt(s), f);
      double h = f * g - s;
      A(i, i) = f - g;
      for (int j = l; j < n; ++j) {
        double t = 0.0;
        for (int k = i; k < m; ++k) t += A(k, i) * A(k, j);
        double ff = t / h;
        for (int k = i; k < m; ++k) A(k, j) += ff * A(k, i);
      }
      for (int k = i; k < m; ++k) A(k, i) *= scale;
    }
    w[i] = scale * g;
    g = scale = 0.0;
    s = 0.0;
    if (i != n - 1) {
      for (int k = l; k < n; ++k) scale += std::fabs(A(i, k));
      if (scale != 0.0) {
        for (int k = l; k < n; ++k) {
          A(i, k) /= scale;
          s += A(i, k) * A(i, k);
        }
        double f = A(i, l);
        g = -std::copysign(std::sqrt(s), f);
        double h = f * g - s;
        A(i, l) = f - g;
        for (int k = l; k < n; ++k) rv1[k] = A(i, k) / h;
        for (int j = l; j < m; ++j) {
          double t = 0.0;
          for (int k = l; k < n; ++k) t += A(j, k) * A(i, k);
          for (int k = l; k < n; ++k) A(j, k) += t * rv1[k];
        }
        for (int k = l; k < n; ++k) A(i, k) *= scale;
      }
    }
    anorm = std::fmax(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }

  // Accumulation of the right-hand transformations.
  for (int i = n - 1; i >= 0; --i) {
    if (i < n - 1) {
      if (g != 0.0) {
        for (int j = l; j < n; ++j) V(j, i) = (A(i, j) / A(i, l)) / g;
        for (int j = l; j < n; ++j) {
          double t = 0.0;
          for (int k = l; k < n; ++k) t += A(i, k) * V(k, j);
          for (int k = l; k < n; ++k) V(k, j) += t * V(k, i);
        }
      }
      for (int j = l; j < n; ++j) V(i, j) = V(j, i) = 0.0;
    }
    V(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }

  // Accumulation of the left-hand transformations, in place of A.
  for (int i = n - 1; i >= 0; --i) {
    l = i + 1;
    g = w[i];
    for (int j = l; j < n; ++j) A(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j < n; ++j) {
        double t = 0.0;
        for (int k = l; k < m; ++k) t += A(k, i) * A(k, j);
        double f = (t / A(i, i)) * g;
        for (int k = i; k < m; ++k) A(k, j) += f * A(k, i);
      }
      for (int j = i; j < m; ++j) A(j, i) *= g;
    } else {
      for (int j = i; j < m; ++j) A(j, i) = 0.0;
    }
    A(i, i) += 1.0;
  }

  // Diagonalisation of the bidiagonal form by implicit-shift QR sweeps.
  for (int k = n - 1; k >= 0; --k) {
    for (int sweeps = 0;; ++sweeps) {
      bool cancel = true;
      int nm = 0;
      for (l = k; l >= 0; --l) {
        nm = l - 1;
        // rv1[0] is always zero, so the walk ends at l = 0 at the latest.
        if (std::fabs(rv1[l]) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (cancel) {
        // w[nm] is negligible: chase rv1[l] out with rotations.
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
          double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          double h = hypot_safe(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 0; j < m; ++j) {
            double y = A(j, nm);
            double z = A(j, i);
            A(j, nm) = y * c + z * s;
            A(j, i) = z * c - y * s;
          }
        }
      }
      double z = w[k];
      if (l == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 0; j < n; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      if (sweeps == 30) return 0;
      double x = w[l];
      nm = k - 1;
      double y = w[nm];
      g = rv1[nm];
      double h = rv1[k];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = hypot_safe(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + std::copysign(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      for (int j = l; j <= nm; ++j) {
        int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = hypot_safe(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 0; jj < n; ++jj) {
          double xv = V(jj, j);
          double zv = V(jj, i);
          V(jj, j) = xv * c + zv * s;
          V(jj, i) = zv * c - xv * s;
        }
        z = hypot_safe(f, h);
        w[j] = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 0; jj < m; ++jj) {
          double ya = A(jj, j);
          double za = A(jj, i);
          A(jj, j) = ya * c + za * s;
          A(jj, i) = za * c - ya * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  return 1;
}

int rank_select(double* a, int m, int n, int* row_flags, double* condition) {
  const int big = m > n ? m : n;
  if (m <= 0 || n <= 0) return 0;
  const double lin = res_linear();
  const double ang = res_angular();
  for (int i = m; i < big; ++i)
    for (int j = 0; j < big; ++j) a[i * big + j] = 0.0;
  for (int i = 0; i < m; ++i)
    for (int j = n; j < big; ++j) a[i * big + j] = 0.0;
  for (int i = 0; i < m; ++i) row_flags[i] = 0;

  double amax = 0.0;
  for (int i = 0; i < big * big; ++i) {
    double v = std::fabs(a[i]);
    if (v >= ang && v > amax) amax = v;
  }

  std::vector<double> v(static_cast<size_t>(big) * big);
  std::vector<double> w(big);
  if (!svd(a, big, big, w.data(), v.data())) return 0;

  // Sorted copy, largest first.  The zero values of a padded matrix sort to
  // the end whatever their place in w.
  std::vector<double> s(w);
  for (int i = 0; i < big; ++i) {
    int best = i;
    for (int j = i + 1; j < big; ++j)
      if (s[j] > s[best]) best = j;
    std::swap(s[i], s[best]);
  }
  if (s[0] < ang) {
    for (int i = 0; i < m; ++i) row_flags[i] = 0;
    return 0;
  }

  // A value below the linear resolution is negligible; otherwise a large
  // gap to the value before it, under 1, cuts the rank there.  Few equations
  // get a wider threshold.
  const double gap = (m < 4 ? 50000.0 : 500.0) * amax;
  int last = m - 1;
  for (int k = m - 1; k >= 1; --k) {
    if (s[k] < lin) {
      last = k - 1;
    } else if (s[k - 1] / s[k] > gap && s[k] < 1.0) {
      last = k - 1;
      break;
    }
  }
  const int rank = last + 1;
  const double cutoff = 0.9 * s[last];
  if (condition) *condition = std::sqrt(s[last] / s[0]);

  // An equation is dependent when it has weight on a direction the rank cut
  // away.
  for (int i = 0; i < big; ++i) {
    int flag = 1;
    if (rank < big) {
      for (int j = 0; j < big; ++j) {
        if (w[j] < cutoff && std::fabs(a[i * big + j]) > ang) {
          flag = 0;
          break;
        }
      }
    }
    row_flags[i] = flag;
  }
  return rank;
}

}  // namespace ksl
