// student_t.h - the two-sided quantile of Student's t distribution, for the
// confidence intervals of a fit whose standard errors come from a handful of
// independent groups.
#ifndef ZENQAUV_ANALYSIS_STUDENT_T_H
#define ZENQAUV_ANALYSIS_STUDENT_T_H

namespace zenqauv::analysis {

// The t that |T| stays below with probability `level` (0 < level < 1) for
// Student's t with `dof` degrees of freedom (dof >= 1; infinite gives the
// normal quantile); NaN for arguments outside these ranges.
double studentTQuantile(double level, double dof);

}  // namespace zenqauv::analysis

#endif
