// One offset copy of a chain of lines and arcs: every element moved by the
// same distance to the same side of the path, consecutive copies cut or
// extended to their new corner, a chain that returns to its start closed
// there, and runs split where two elements neither touch nor can meet.
//
// The moved rows are worked on in memory and stored one by one as their
// corners are known.  Slots are written without normalising the row, so
// that a row's start and end slot keep naming its first and second end
// while the walk goes on; a row is put in normal form (a line reversed, an
// arc's start wrapped) when it is stored.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "draftfn/offset/offset_routines.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kMinRadius = 1.0e-6;      // an arc copy must keep a radius above this
constexpr double kParallelAngle = 1.0e-9;  // two lines closer in angle are parallel
constexpr double kFullTurn = 2.0 * M_PI;
constexpr double kGrowth = 10.0;           // growth of the tolerance with the coordinates

struct Row {
  ElemPtr e{};
  int32_t type = 0;
  double d[5] = {};     // moved row
  double old[5] = {};   // row as read
  double p[2][2] = {};  // the first and the second end as read
};

struct Walk {
  double tol = 0.0;
  const ElemPtr* chain = nullptr;
  int32_t n = 0;
  ElemPtr* results = nullptr;
  const double* ref = nullptr;
  bool one_side = true;
};

void point_of(const Row& r, int32_t end, double* out) {
  const double* d = r.d;
  if (r.type == 2) {
    const double t = d[3 + end];
    out[0] = d[2] * d[0] + t * d[1];
    out[1] = d[2] * d[1] - t * d[0];
  } else {
    out[0] = d[0] + d[2] * std::cos(d[3 + end]);
    out[1] = d[1] + d[2] * std::sin(d[3 + end]);
  }
}

bool read_row(const ElemPtr& e, Row* r) {
  r->e = e;
  r->type = C_mgqry_getgt(&e);
  if ((r->type != 2 && r->type != 3) || C_mgqry_retrve(&e, 5, 0, r->d) != 0) return false;
  std::memcpy(r->old, r->d, sizeof r->d);
  point_of(*r, 0, r->p[0]);
  point_of(*r, 1, r->p[1]);
  return true;
}

double gap(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

// The tolerance that belongs to a coordinate or radius of size v.
double grown(double v) {
  double t = UNITS.distance_tol, bound = 1000.0;
  for (int i = 0; i < 3 && std::fabs(v) > bound; ++i) t *= kGrowth, bound *= kGrowth;
  return t;
}

void raise(Walk* w, double v) { w->tol = std::fmax(w->tol, grown(v)); }

// Writes the corner u into the slot (0 start, 1 end) of a row.
void write_slot(Row* r, int32_t slot, const double* u) {
  if (r->type == 2) r->d[3 + slot] = r->d[1] * u[0] - r->d[0] * u[1];
  else r->d[3 + slot] = C_func1_atanx(u[1] - r->d[1], u[0] - r->d[0]);
}

// The normal form: a line whose start passed its end is reversed, an arc
// whose start angle passed its end angle starts a turn earlier.
void normalise(double* d, int32_t type) {
  if (d[3] <= d[4]) return;
  if (type == 2) {
    for (int i = 0; i < 5; ++i) d[i] = -d[i];
  } else {
    d[3] -= kFullTurn;
  }
}

// The crossing of two rows nearest the hint; false when there is none.
bool meet(const Row& a, const Row& b, const double* hint, double* u) {
  double x1[2], x2[2];
  int32_t st = 0;
  if (a.type == 2 && b.type == 2) return C_intsc_lnxln(a.d, b.d, u, &st) == 0;
  if (a.type == 3 && b.type == 3) {
    if (C_bnd_crxcr2(a.d, b.d, x1, x2, &st) != 0) return false;
  } else {
    const Row& l = a.type == 2 ? a : b;
    const Row& c = a.type == 2 ? b : a;
    if (C_intsc_lnxcr2(l.d, c.d, x1, x2, &st) != 0) return false;
  }
  const double* best = gap(x1, hint) <= gap(x2, hint) ? x1 : x2;
  u[0] = best[0], u[1] = best[1];
  return true;
}

// Stores a moved row under store mode 6 with the style tail and the
// element check.  0, 3 (store refused) or 10 (any other failure; the
// copy, when one was stored, is erased again).
int32_t store_row(const Row& r, ElemPtr* copy) {
  double d[5];
  std::memcpy(d, r.d, sizeof d);
  normalise(d, r.type);
  const bool mode6 = fkos::store_mode6();
  if (mode6) C_mgoper_modset(1, fkos::kStoreMode);
  int32_t tmpl[kElemAttrWords] = {r.type, 0, 1}, st = 1;
  *copy = ElemPtr{0, 0};
  C_mgcrt_stoelm(tmpl, 5, d, nullptr, copy, &st);
  int32_t s = st == kCoreStoreRefused ? 3 : st != 0 ? fkos::kChainFailed : 0;
  if (s == 0 && fkos::style_tail(&r.e, copy) != 0) s = fkos::kChainFailed;
  if (mode6) C_mgoper_modset(2, fkos::kStoreMode);
  if (s == 0 && C_mgqry_geochk(copy) != 0) s = fkos::kChainFailed;
  if (s == fkos::kChainFailed) {
    int32_t exists = 1;
    if (copy->elem != 0 && C_mgqry_ptrchk(copy, &exists) == 0 && exists == 0) C_mgers_erasee(copy, &st);
    *copy = ElemPtr{0, 0};
  }
  return s;
}

// Every copy the call made so far is taken away again.
void roll_back(const Walk& w) {
  for (int32_t i = 0; i < w.n; ++i) {
    int32_t exists = 1, st = 0;
    if (w.results[i].elem == 0 || C_mgqry_ptrchk(&w.results[i], &exists) != 0 || exists != 0) continue;
    C_mgers_erasee(&w.results[i], &st);
    w.results[i] = ElemPtr{0, 0};
  }
}

// The kernel's copy of one element alone (a lone last element, or the
// first of two that cannot meet).
int32_t offset_alone(const Walk& w, int32_t k, double distance) {
  double d = w.one_side ? std::fabs(distance) : distance;
  int32_t st = 0;
  C_fkos1_ofselm(6, &w.chain[k], w.ref, &d, &w.results[k], &st);
  return st;
}

// The first copy of a run and its row, kept for the close at the start.
struct RunStart {
  int32_t index = 0;
  Row row;
  double start[2] = {};
};

// The chain tolerance raised for a coordinate or radius of size v.
double fkos_chain_tolerance(Walk* w, double v) {
  raise(w, v);
  return w->tol;
}

// 1 when two points coincide within the chain tolerance, raised for their
// coordinates.
int32_t fkos_chain_same_point(Walk* w, const double* p, const double* q) {
  for (double v : {p[0], p[1], q[0], q[1]}) fkos_chain_tolerance(w, v);
  return std::fabs(p[0] - q[0]) < w->tol && std::fabs(p[1] - q[1]) < w->tol ? 1 : 0;
}

// What to do with two consecutive elements that do not touch: 1 store u's
// copy as it stands, 2 offset u alone, 0 go on without a corner.
int32_t fkos_pair_check(const Row& u, const Row& j, int32_t so_far, const double* hint) {
  const int32_t split = so_far == fkos::kChainGoesOn ? 1 : 2;
  if (u.type == 2 && j.type == 2) {
    const double s = u.old[0] * j.old[1] - u.old[1] * j.old[0];
    return std::fabs(std::asin(std::fmax(-1.0, std::fmin(1.0, s)))) < kParallelAngle ? split : 0;
  }
  Row a = u, b = j;
  std::memcpy(a.d, u.old, sizeof a.d);
  double x[2];
  return meet(a, b, hint, x) ? 0 : split;
}

// Finishes row j: closes it at the chain's start when its far end lies
// there, and stores its copy when it closes or is the last element.
// 0 stored, 5550 goes on (nothing stored), 2 another failure, 10 a copy
// failed the element check, 100 store refused.
int32_t fkos_chain_close(Walk* w, RunStart* run, Row* j, int32_t corner_slot, bool last, ElemPtr* copy) {
  const double* far = j->p[corner_slot == 1 ? 0 : 1];
  bool closed = false;
  double u[2];
  if (fkos_chain_same_point(w, far, run->start) && meet(*j, run->row, run->start, u)) {
    const int32_t first_slot = fkos_chain_same_point(w, run->row.p[0], run->start) ? 0
                               : fkos_chain_same_point(w, run->row.p[1], run->start) ? 1 : -1;
    const int32_t j_slot = fkos_chain_same_point(w, j->p[0], run->start) ? 0
                           : fkos_chain_same_point(w, j->p[1], run->start) ? 1 : -1;
    if (first_slot >= 0 && j_slot >= 0) {
      ElemPtr first = w->results[run->index];
      write_slot(&run->row, first_slot, u);
      double d[5];
      std::memcpy(d, run->row.d, sizeof d);
      normalise(d, run->row.type);
      if (C_mgrpl_replce(&first, 5, 0, d) != 0 || C_mgqry_geochk(&first) != 0) return fkos::kChainFailed;
      write_slot(j, j_slot, u);
      closed = true;
    }
  }
  if (!closed && !last) return fkos::kChainGoesOn;
  const int32_t s = store_row(*j, copy);
  return s == 3 ? 100 : s;
}

}  // namespace

void fkos_chain_offset(int32_t mode, const ElemPtr* chain, const double* reference, int32_t n, double* distance,
                       ElemPtr* results, int32_t* status) {
  Walk w;
  w.tol = UNITS.distance_tol;
  w.chain = chain;
  w.n = n;
  w.results = results;
  w.ref = reference;
  w.one_side = FKOSMN.side_choice == 1;
  *status = 0;
  if (n < 1) return;
  if (n == 1) {
    int32_t st = 0;
    C_fkos1_ofselm(mode, &chain[0], reference, distance, &results[0], &st);
    *status = st == 0 || st == 3 ? st : fkos::kChainFailed;
    return;
  }
  // Any failure after a copy was stored takes every copy of the call away.
  const auto fail = [&](int32_t s) {
    if (s == fkos::kChainFailed) roll_back(w);
    *status = s;
  };
  int32_t k = 0;
  for (;;) {
    // A new run at element k.
    if (k >= n) return;
    if (k == n - 1) {
      const int32_t st = offset_alone(w, k, *distance);
      if (st != 0 && st != 3) roll_back(w);
      *status = st;
      return;
    }
    Row u, j;
    if (!read_row(chain[k], &u) || !read_row(chain[k + 1], &j)) return fail(fkos::kChainFailed);
    // u starts at the end away from the next element.
    const double g00 = gap(j.p[0], u.p[0]), g01 = gap(j.p[0], u.p[1]);
    const double g10 = gap(j.p[1], u.p[0]), g11 = gap(j.p[1], u.p[1]);
    const bool j0_first = g00 <= g01, j1_first = g10 <= g11;
    int32_t u_start = 0;
    if (j0_first && j1_first) u_start = 1;
    else if (!j0_first && !j1_first) u_start = 0;
    else u_start = std::fmin(g00, g10) < std::fmin(g01, g11) ? 1 : 0;
    RunStart run;
    run.index = k;
    std::memcpy(run.start, u.p[u_start], sizeof run.start);
    double hint[2] = {run.start[0], run.start[1]};
    if (u.type == 3) fkos_chain_tolerance(&w, u.d[2]);

    // The signed distance W of the first element.
    const double px = reference[0], py = reference[1];
    double dist = *distance;
    if (mode == 1) {
      double f[2];
      const double q[2] = {px, py};
      if (u.type == 2) C_intsc_ptxln(q, u.old, f);
      else if (C_intsc_ptxcr(q, u.old, f) != 0) return fail(fkos::kChainFailed);
      dist = gap(q, f);
    }
    if (w.one_side) {
      const double h = u.type == 2 ? u.old[0] * px + u.old[1] * py : std::hypot(px - u.old[0], py - u.old[1]);
      const double v = u.old[2];
      if (mode == 0) dist = v > h ? -dist : dist;
      else if (mode == 1 || mode == 4) dist = v > h ? -std::fabs(dist) : std::fabs(dist);
    }
    if (mode == 0 || mode == 1) *distance = dist;
    double W = dist;
    u.d[2] += W;
    if (u.type == 3 && !(u.d[2] > kMinRadius)) return fail(fkos::kChainFailed);

    int32_t so_far = 0;
    int32_t next_run = -1;
    for (int32_t jj = k + 1; jj < n; ++jj) {
      if (jj > k + 1 && !read_row(chain[jj], &j)) return fail(fkos::kChainFailed);
      if (j.type == 3) fkos_chain_tolerance(&w, j.d[2]);
      const double* conn = u.p[1 - u_start];
      int32_t code = 0, j_start = 0;
      if (fkos_chain_same_point(&w, j.p[0], conn)) code = u_start == 0 ? 2 : -2, j_start = 0;
      else if (fkos_chain_same_point(&w, j.p[1], conn)) code = u_start == 0 ? -1 : 1, j_start = 1;
      if (code == 0) {
        const int32_t pc = fkos_pair_check(u, j, so_far, hint);
        if (pc == 1) {
          const int32_t s = store_row(u, &results[jj - 1]);
          if (s != 0) return fail(s);
          next_run = jj;
          break;
        }
        if (pc == 2) {
          const int32_t st = offset_alone(w, jj - 1, *distance);
          if (st != 0) return fail(st == 3 ? 3 : fkos::kChainFailed);
          next_run = jj;
          break;
        }
        j_start = gap(conn, j.p[0]) <= gap(conn, j.p[1]) ? 0 : 1;
        code = j_start == 0 ? (u_start == 0 ? 3 : -3) : (u_start == 0 ? -4 : 4);
        std::memcpy(hint, j.p[j_start], sizeof hint);
      }
      // The sign rule: the copy stays on the same side of the path.
      int32_t sign_code = code;
      if (u.type == 3 && j.type == 3 && (code == -3 || code == -4)) {
        const double du = std::hypot(px - u.old[0], py - u.old[1]), dj = std::hypot(px - j.old[0], py - j.old[1]);
        if ((du > u.old[2] && dj > j.old[2]) || (du < u.old[2] && dj < j.old[2])) sign_code = -code;
      }
      if ((sign_code < 0 && j.type == u.type) || (sign_code > 0 && j.type != u.type)) W = -W;
      j.d[2] += W;
      if (j.type == 3 && !(j.d[2] > kMinRadius)) return fail(fkos::kChainFailed);
      if (code >= -2 && code <= 2) {
        std::memcpy(hint, j.p[j_start], sizeof hint);
        double c[2];
        bool ok = true;
        if (u.type == 2 && j.type == 2) {
          int32_t err = 0;
          if (C_intsc_lnxln(u.d, j.d, c, &err) != 0) c[0] = hint[0], c[1] = hint[1];
        } else if (u.type == 3 && j.type == 3 && gap(u.d, j.d) < w.tol) {
          if (std::fabs(u.d[2] - j.d[2]) <= w.tol) c[0] = hint[0], c[1] = hint[1];
          else ok = meet(u, j, hint, c);
        } else if (u.type != j.type) {
          const Row& l = u.type == 2 ? u : j;
          const Row& a = u.type == 2 ? j : u;
          double x1[2], x2[2];
          int32_t st = 0;
          ok = C_intsc_lnxcr2(l.d, a.d, x1, x2, &st) == 0;
          if (ok) {
            double h[2] = {hint[0], hint[1]};
            if (std::fabs(gap(x1, hint) - gap(x2, hint)) < w.tol) C_intsc_ptxpt(u.p[0], u.p[1], h);
            const double* best = gap(x1, h) <= gap(x2, h) ? x1 : x2;
            c[0] = best[0], c[1] = best[1];
          }
        } else {
          ok = meet(u, j, hint, c);
        }
        if (!ok) return fail(fkos::kChainFailed);
        write_slot(&u, 1 - u_start, c);
        write_slot(&j, j_start, c);
      }
      // u's copy is stored now that both its ends are known.
      const int32_t s = store_row(u, &results[jj - 1]);
      if (s != 0) return fail(s);
      if (jj - 1 == run.index) run.row = u;
      const int32_t r = fkos_chain_close(&w, &run, &j, j_start, false, &results[jj]);
      if (r == fkos::kChainGoesOn) {
        u = j;
        u_start = j_start;
        so_far = fkos::kChainGoesOn;
        continue;
      }
      if (r == 0) {
        next_run = jj + 1;
        break;
      }
      return fail(r == 100 ? 3 : fkos::kChainFailed);
    }
    if (next_run < 0) {
      // The loop passed the last element: u is finished as the last one.
      const int32_t r = fkos_chain_close(&w, &run, &u, u_start, true, &results[n - 1]);
      if (r == 0) return;
      return fail(r == 100 ? 3 : fkos::kChainFailed);
    }
    k = next_run;
    mode = 4;
  }
}
