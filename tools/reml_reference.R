# Reference values of the between-worker analysis (one-way random-effects model on
# ln x fitted by REML) from R's lme4 and nlme, and the one-way ANOVA from R's aov.
# Run once from the source folder:
#   Rscript tools/reml_reference.R > tests/data/reml_reference.txt
# Data sets: an unbalanced one (7 workers, 1 to 6 results each), a balanced one
# (5 workers x 4 results), and one whose between-worker mean square falls below the
# within-worker one (the REML estimate of the between-worker variance is 0).
suppressPackageStartupMessages({ library(lme4); library(nlme) })

make_set <- function(seed, sizes, sd_b, sd_w, gm) {
  set.seed(seed)
  worker <- rep(sprintf("W%02d", seq_along(sizes)), times = sizes)
  b <- rep(rnorm(length(sizes), 0, sd_b), times = sizes)
  x <- signif(exp(log(gm) + b + rnorm(sum(sizes), 0, sd_w)), 4)
  data.frame(worker = worker, x = x, stringsAsFactors = TRUE)
}

sets <- list(
  unbalanced = make_set(18, c(3, 6, 2, 5, 1, 4, 3), 0.6, 0.5, 0.2),
  balanced   = make_set(689, rep(4, 5), 0.4, 0.7, 1.5),
  boundary   = data.frame(worker = factor(rep(c("A", "B", "C"), each = 3)),
                          x = c(0.10, 0.40, 0.20, 0.12, 0.35, 0.21, 0.09, 0.45, 0.18))
)

cat("# one-way random-effects model on ln x by worker: R", as.character(getRversion()),
    "lme4", as.character(packageVersion("lme4")), "nlme", as.character(packageVersion("nlme")), "\n")
cat("# set NAME; x WORKER VALUE; lme4 MU SIGMA_B SIGMA_W REMLCRIT; nlme MU SIGMA_B SIGMA_W;",
    "anova F DF1 DF2 P\n")
for (name in names(sets)) {
  d <- sets[[name]]
  cat("set", name, "\n")
  for (i in seq_len(nrow(d))) cat("x", as.character(d$worker[i]), format(d$x[i], digits = 17), "\n")
  m <- lmer(log(x) ~ 1 + (1 | worker), data = d, REML = TRUE,
            control = lmerControl(optimizer = "bobyqa",
                                  optCtrl = list(rhobeg = 0.2, rhoend = 1e-12, maxfun = 1e5),
                                  check.conv.singular = "ignore"))
  vc <- as.data.frame(VarCorr(m))
  cat("lme4", sprintf("%.17g", c(fixef(m)[[1]], vc$sdcor[1], vc$sdcor[2], REMLcrit(m))), "\n")
  n <- tryCatch({
    f <- lme(log(x) ~ 1, random = ~ 1 | worker, data = d, method = "REML",
             control = lmeControl(tolerance = 1e-12, msTol = 1e-12, niterEM = 200,
                                  msMaxIter = 500, maxIter = 500))
    c(fixef(f)[[1]], sqrt(as.numeric(getVarCov(f))), f$sigma)
  }, error = function(e) c(NA, NA, NA))
  cat("nlme", sprintf("%.17g", n), "\n")
  a <- summary(aov(log(x) ~ worker, data = d))[[1]]
  cat("anova", sprintf("%.17g", c(a[["F value"]][1], a[["Df"]][1], a[["Df"]][2], a[["Pr(>F)"]][1])), "\n")
}
