# Reference values of the Bayesian lognormal analysis for tests/stats/bayes_grid_test.cpp.
#
# Model: y = ln(x / OELV) ~ N(mu, sigma^2), mu ~ U(-20, 20); the informed prior
# ln sigma ~ N(-0.1744, sd 0.6259) or the vague prior sigma ~ U(0, 2.3). A detect
# contributes the normal density of y, "<L" Phi((ln(L/OELV) - mu)/sigma), ">L" its
# complement, an interval [a; b] the difference.
#
# Two independent computations:
#  1. a fine grid in R: the log posterior on a coarse grid over the prior's whole
#     support finds the region holding the mass, then 3000 x 1600 cells over that region;
#     the risk adds the cells with mu + 1.645 sigma > 0 (with the straddling cell split
#     linearly), and every quantile inverts that distribution function (uniroot);
#  2. JAGS through rjags: 3 chains, censoring by dinterval, run until the
#     Gelman-Rubin statistic of mu and sigma is at most 1.001; the risk with its Monte
#     Carlo standard error (effective sample size by coda).
# The test compares the program with the grid (risk within 0.1 percentage points,
# quantiles within 0.5 %) and the grid with JAGS (within 4 Monte Carlo standard errors).
#
# Command (Debian 12, r-base-core 4.2.2, jags 4.3.1, r-cran-rjags), from the repository
# root:
#   Rscript tools/bayes_reference.R > tests/data/bayes_reference.txt
#
# Output, one line per value:  case prior quantity level value
#   quantity: risk, cat_p95_0..4, cat_am_0..4 (level 0), gm, gsd, p95, am, frac (level =
#   the probability of the quantile), jags_risk and jags_se (level 0); values relative to
#   the OELV (gm, p95, am) or in percent (risk, categories, frac).

suppressMessages(library(rjags))
set.seed(20261213)

# Each case: lower and upper bounds of every result (lower 0: "<L"; upper Inf: ">L";
# equal: a detect) and the OELV.
cases <- list(
  nd_several_limits = list(
    oelv = 1,
    lo = c(0, 0, 0.031, 0.12, 0, 0.08, 0.21, 0, 0.045, 0.33, 0.07, 0, 0.15, 0.52, 0.05, 0.9),
    hi = c(0.02, 0.05, 0.031, 0.12, 0.05, 0.08, 0.21, 0.1, 0.045, 0.33, 0.07, 0.02, 0.15, 0.52, 0.1, Inf)),
  small_complete = list(
    oelv = 1,
    lo = c(0.12, 0.35, 0.08, 0.61, 0.22),
    hi = c(0.12, 0.35, 0.08, 0.61, 0.22)),
  all_below = list(
    oelv = 1,
    lo = c(0, 0, 0, 0),
    hi = c(0.1, 0.1, 0.05, 0.1))
)
z95 <- qnorm(0.95)
probs <- c(0.025, 0.05, 0.15, 0.5, 0.85, 0.95, 0.975)

log_prior <- function(mu, ls, prior) {
  # density of (mu, ln sigma); the uniform prior on mu is constant inside (-20, 20)
  if (prior == "informed") dnorm(ls, -0.1744, 0.6259, log = TRUE)
  else ifelse(ls < log(2.3), ls, -Inf)   # sigma ~ U(0, 2.3): density sigma in ln sigma
}

log_post <- function(mu, ls, cs, prior) {
  s <- exp(ls)
  lp <- log_prior(mu, ls, prior)
  for (i in seq_along(cs$lo)) {
    a <- cs$lo[i]; b <- cs$hi[i]
    if (a == b) {
      lp <- lp + dnorm(log(a / cs$oelv), mu, s, log = TRUE)
    } else if (a == 0) {
      lp <- lp + pnorm((log(b / cs$oelv) - mu) / s, log.p = TRUE)
    } else if (is.infinite(b)) {
      lp <- lp + pnorm((log(a / cs$oelv) - mu) / s, lower.tail = FALSE, log.p = TRUE)
    } else {
      pa <- pnorm((log(a / cs$oelv) - mu) / s, log.p = TRUE)
      pb <- pnorm((log(b / cs$oelv) - mu) / s, log.p = TRUE)
      lp <- lp + pb + log1p(-exp(pa - pb))
    }
  }
  lp
}

support <- function(prior) {
  if (prior == "informed") c(-0.1744 - 10 * 0.6259, -0.1744 + 10 * 0.6259)
  else c(log(2.3) - 30, log(2.3))
}

grid_posterior <- function(cs, prior) {
  sup <- support(prior)
  # coarse pass over the whole support
  mu <- seq(-20, 20, length.out = 801)
  ls <- seq(sup[1], sup[2], length.out = 801)
  g <- expand.grid(mu = mu, ls = ls)
  lp <- log_post(g$mu, g$ls, cs, prior)
  keep <- lp > max(lp) - 32
  dmu <- mu[2] - mu[1]; dls <- ls[2] - ls[1]
  mr <- c(max(-20, min(g$mu[keep]) - 2 * dmu), min(20, max(g$mu[keep]) + 2 * dmu))
  lr <- c(max(sup[1], min(g$ls[keep]) - 2 * dls), min(sup[2], max(g$ls[keep]) + 2 * dls))
  # fine pass: cell centres of 2400 x 1600 cells
  nm <- 3000; nl <- 1600
  hm <- diff(mr) / nm; hl <- diff(lr) / nl
  mu <- mr[1] + (seq_len(nm) - 0.5) * hm
  ls <- lr[1] + (seq_len(nl) - 0.5) * hl
  g <- expand.grid(mu = mu, ls = ls)
  lp <- log_post(g$mu, g$ls, cs, prior)
  w <- exp(lp - max(lp)); w <- w / sum(w)
  W <- matrix(w, nrow = nm)          # column j: the row of ln sigma j
  list(W = W, cum = apply(W, 2, cumsum), nm = nm, nl = nl, hm = hm, hl = hl, mus = mu, lss = ls)
}

# P(mu + k(sigma) <= t) by rows of constant sigma, the straddling cell split linearly.
below <- function(gp, thr) {
  t <- thr(exp(gp$lss)) + 0 * gp$lss
  pos <- pmin(pmax((t - (gp$mus[1] - gp$hm / 2)) / gp$hm, 0), gp$nm)
  k <- pmin(floor(pos), gp$nm - 1)
  idx <- seq_len(gp$nl)
  full <- ifelse(k > 0, gp$cum[cbind(pmax(k, 1), idx)], 0)
  sum(full + (pos - k) * gp$W[cbind(k + 1, idx)])
}
# The p-quantile of a quantity whose distribution function is cdf(s), s in (lo, hi).
squantile <- function(cdf, p, lo, hi) {
  uniroot(function(s) cdf(s) - p, c(lo, hi), tol = 1e-12)$root
}

emit <- function(case, prior, q, level, value) {
  cat(case, prior, q, formatC(level, digits = 6, format = "g"),
      formatC(value, digits = 12, format = "g"), "\n")
}

cat("# case prior quantity level value  (R ", R.version$major, ".", R.version$minor,
    ", JAGS 4.3.1; tools/bayes_reference.R)\n", sep = "")
for (cn in names(cases)) {
  cs <- cases[[cn]]
  for (prior in c("informed", "vague")) {
    gp <- grid_posterior(cs, prior)
    risk <- 1 - below(gp, function(s) -z95 * s)
    emit(cn, prior, "risk", 0, 100 * risk)
    cuts <- log(c(0.01, 0.1, 0.5, 1))
    cp <- sapply(cuts, function(c) below(gp, function(s) c - z95 * s))
    ca <- sapply(cuts, function(c) below(gp, function(s) c - s^2 / 2))
    cp <- diff(c(0, cp, 1)); ca <- diff(c(0, ca, 1))
    for (k in 0:4) emit(cn, prior, paste0("cat_p95_", k), 0, 100 * cp[k + 1])
    for (k in 0:4) emit(cn, prior, paste0("cat_am_", k), 0, 100 * ca[k + 1])
    lo <- gp$mus[1] - gp$hm; hi <- gp$mus[gp$nm] + gp$hm
    smax <- exp(gp$lss[gp$nl]); smin <- exp(gp$lss[1])
    rowm <- colSums(gp$W); rowc <- cumsum(rowm)
    cdf_ls <- function(s) {       # marginal of ln sigma, linear within each row
      pos <- min(max((s - (gp$lss[1] - gp$hl / 2)) / gp$hl, 0), gp$nl)
      k <- min(floor(pos), gp$nl - 1)
      (if (k > 0) rowc[k] else 0) + (pos - k) * rowm[k + 1]
    }
    qs <- list(
      gm = sapply(probs, function(p) exp(squantile(function(s) below(gp, function(sg) s), p, lo, hi))),
      gsd = sapply(probs, function(p) exp(exp(squantile(cdf_ls, p, gp$lss[1] - gp$hl, gp$lss[gp$nl] + gp$hl)))),
      p95 = sapply(probs, function(p) exp(squantile(function(s) below(gp, function(sg) s - z95 * sg), p, lo, hi + z95 * smax))),
      am = sapply(probs, function(p) exp(squantile(function(s) below(gp, function(sg) s - sg^2 / 2), p, lo, hi + smax^2 / 2))),
      frac = sapply(probs, function(p) 100 * pnorm(squantile(function(s) below(gp, function(sg) s * sg), p,
                                                             min(lo / smin, lo / smax), max(hi / smin, hi / smax)))))
    for (qn in names(qs)) for (i in seq_along(probs)) emit(cn, prior, qn, probs[i], qs[[qn]][i])

    if (cn == "all_below") next   # JAGS mixes poorly on a flat posterior; grid only
    det <- cs$lo == cs$hi
    y <- log(cs$lo[det] / cs$oelv)
    clo <- ifelse(cs$lo[!det] > 0, log(cs$lo[!det] / cs$oelv), -1e3)
    chi <- ifelse(is.finite(cs$hi[!det]), log(cs$hi[!det] / cs$oelv), 1e3)
    nc <- sum(!det)
    model <- paste0("model {\n",
      "  for (i in 1:nd) { y[i] ~ dnorm(mu, tau) }\n",
      if (nc > 0) "  for (i in 1:nc) { one[i] ~ dinterval(yc[i], lim[i, 1:2]); yc[i] ~ dnorm(mu, tau) }\n" else "",
      "  mu ~ dunif(-20, 20)\n",
      if (prior == "informed") "  ls ~ dnorm(-0.1744, 2.5523)\n  sigma <- exp(ls)\n"
      else "  sigma ~ dunif(0, 2.3)\n",
      "  tau <- 1 / (sigma * sigma)\n}\n")
    data <- list(y = y, nd = length(y))
    inits <- function() list(mu = mean(y))
    if (nc > 0) {
      data$lim <- cbind(clo, chi); data$one <- rep(1, nc); data$nc <- nc
      inits <- function() list(mu = mean(y), yc = (pmax(clo, -10) + pmin(chi, 3)) / 2)
    }
    jm <- jags.model(textConnection(model), data = data, n.chains = 3, inits = inits,
                     quiet = TRUE)
    update(jm, 5000, progress.bar = "none")
    n <- 100000
    repeat {
      smp <- coda.samples(jm, c("mu", "sigma"), n.iter = n, progress.bar = "none")
      rh <- gelman.diag(smp, autoburnin = FALSE)$psrf[, 1]
      if (all(rh <= 1.001)) break
      n <- 2 * n
    }
    m <- as.matrix(smp)
    ex <- as.mcmc.list(lapply(smp, function(ch) mcmc(as.numeric(ch[, "mu"] + z95 * ch[, "sigma"] > 0))))
    ess <- effectiveSize(ex)
    jr <- mean(m[, "mu"] + z95 * m[, "sigma"] > 0)
    emit(cn, prior, "jags_risk", 0, 100 * jr)
    emit(cn, prior, "jags_se", 0, 100 * sqrt(jr * (1 - jr) / ess))
    emit(cn, prior, "jags_rhat", 0, max(rh))
    jq <- quantile(m[, "mu"] + z95 * m[, "sigma"], c(0.05, 0.5, 0.95))
    for (i in 1:3) emit(cn, prior, "jags_p95", c(0.05, 0.5, 0.95)[i], exp(jq[i]))
  }
}
