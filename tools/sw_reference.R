# Reference values of the Shapiro-Wilk test for tests/stats/shapiro_wilk_test.cpp.
#
# R's shapiro.test implements AS R94 (Royston 1995) for complete samples. This script
# draws samples of several shapes and sizes, rounds them to 9 significant digits (so
# that the test reads exactly the numbers R used), and writes one case per line:
#   label N W p x_1 ... x_N
# with W and p to 15 significant digits.
#
# Command (Debian 12, r-base-core 4.2.2), from the repository root:
#   Rscript tools/sw_reference.R > tests/data/shapiro_wilk_reference.txt

set.seed(20261212)
sizes <- c(3:30, 35, 40, 41, 50, 60, 75, 100, 150, 200, 300, 500, 750, 1000, 1500, 2000)
shapes <- list(
  normal    = function(n) rnorm(n, 1.2, 0.8),
  lognormal = function(n) rlnorm(n, 0, 1),
  uniform   = function(n) runif(n, 2, 5),
  heavy     = function(n) rt(n, 2)
)
cat("# label N W p x_1 ... x_N  (R ", R.version$major, ".", R.version$minor,
    " shapiro.test; tools/sw_reference.R)\n", sep = "")
for (n in sizes) {
  for (shape in names(shapes)) {
    if (n > 200 && shape %in% c("uniform", "heavy")) next
    x <- signif(shapes[[shape]](n), 9)
    r <- shapiro.test(x)
    cat(shape, n, formatC(r$statistic, digits = 15, format = "g"),
        formatC(r$p.value, digits = 15, format = "g"),
        formatC(x, digits = 9, format = "g"), "\n")
  }
}
# Near-perfect normal samples (W close to 1) and a few small extreme shapes.
for (n in c(4, 7, 12, 25, 100, 2000)) {
  x <- signif(qnorm(ppoints(n)), 9)
  r <- shapiro.test(x)
  cat("scores", n, formatC(r$statistic, digits = 15, format = "g"),
      formatC(r$p.value, digits = 15, format = "g"), formatC(x, digits = 9, format = "g"), "\n")
}
for (x in list(c(1, 2, 10), c(1, 1.5, 2), c(1, 1, 1, 9), c(1, 2, 3, 4, 100),
               c(1, 1, 1, 1, 1, 1, 1, 1, 2, 50))) {
  r <- shapiro.test(x)
  cat("extreme", length(x), formatC(r$statistic, digits = 15, format = "g"),
      formatC(r$p.value, digits = 15, format = "g"), formatC(x, digits = 9, format = "g"), "\n")
}
