# Reference values for the censored-data estimators (src/stats/censored.cpp), made with
# R's survival package and independent R code of the published formulas. Run once:
#   Rscript tools/censored_reference.R > tests/data/censored_reference.txt
# Maximum likelihood: survival::survreg with the lognormal distribution (left-censored
# data also through Surv(type = "left"), as a cross-check of the interval form).
# Kaplan-Meier: survival::survfit on flipped data (t = M - x), the mass left at the end
# of the curve placed at the lowest detect. ROS: the Helsel-Cohn plotting positions
# (Helsel and Cohn 1988; Helsel 2012, ch. 6) written out below in vector form.
suppressPackageStartupMessages(library(survival))

sets <- list(
  three_loq = c("0.031", "<0.05", "0.048", "0.062", "<0.1", "0.075", "<0.05", "0.11", "<0.2",
                "0.093", "0.15", "<0.1", "0.21", "0.34", "<0.2", "0.27", "0.058", "0.52", "<0.1",
                "0.13", "0.81", "0.44", "1.2", "<0.2", "0.066", "2.1"),
  single_loq = c("0.12", "<0.05", "0.31", "0.08", "<0.05", "0.55", "0.07", "0.21", "<0.05",
                 "0.95", "0.16", "0.062", "<0.05", "0.43"),
  right_censored = c("0.4", "0.9", ">2", "1.3", "0.25", "[0.5;0.8]", ">2", "1.7", "0.6",
                     "<0.1", "1.1", ">3", "0.35", "2.4", "0.75", "[1;1.5]")
)

parse <- function(s) {
  lo <- hi <- numeric(length(s)); kind <- character(length(s))
  for (i in seq_along(s)) {
    t <- s[i]
    if (startsWith(t, "<")) { kind[i] <- "below"; lo[i] <- NA; hi[i] <- as.numeric(substring(t, 2)) }
    else if (startsWith(t, ">")) { kind[i] <- "above"; lo[i] <- as.numeric(substring(t, 2)); hi[i] <- NA }
    else if (startsWith(t, "[")) {
      ab <- as.numeric(strsplit(substring(t, 2, nchar(t) - 1), ";")[[1]])
      kind[i] <- "interval"; lo[i] <- ab[1]; hi[i] <- ab[2]
    } else { kind[i] <- "detect"; lo[i] <- hi[i] <- as.numeric(t) }
  }
  data.frame(lo = lo, hi = hi, kind = kind, stringsAsFactors = FALSE)
}

ros <- function(d) {
  det <- sort(d$lo[d$kind == "detect"])
  nd <- sort(d$hi[d$kind == "below"])
  L <- sort(unique(nd))
  if (min(det) < L[1]) L <- c(0, L)
  m <- length(L)
  up <- c(L[-1], Inf)
  A <- sapply(1:m, function(j) sum(det >= L[j] & det < up[j]))
  B <- sapply(1:m, function(j) sum(det < L[j]) + sum(nd <= L[j]))
  C <- sapply(1:m, function(j) sum(nd == L[j]))
  P <- numeric(m + 1)
  for (j in m:1) P[j] <- P[j + 1] + A[j] / (A[j] + B[j]) * (1 - P[j + 1])
  ppd <- unlist(lapply(1:m, function(j) if (A[j] > 0) (1 - P[j]) + (P[j] - P[j + 1]) * (1:A[j]) / (A[j] + 1)))
  ppn <- unlist(lapply(1:m, function(j) if (C[j] > 0) (1 - P[j]) * (1:C[j]) / (C[j] + 1)))
  fit <- lm(log(det) ~ qnorm(ppd))
  b <- coef(fit)
  x <- c(det, exp(b[1] + b[2] * qnorm(ppn)))
  list(pp = c(ppd, ppn), gm = exp(b[1]), gsd = exp(b[2]), mean = mean(x), sd = sd(x))
}

km <- function(d) {
  x <- ifelse(d$kind == "detect", d$lo, d$hi)
  event <- d$kind == "detect"
  M <- max(x) + 1
  f <- survfit(Surv(M - x, event) ~ 1)
  keep <- f$n.event > 0
  t <- f$time[keep]; s <- f$surv[keep]
  prev <- c(1, head(s, -1))
  jumps <- prev - s
  xs <- M - t
  rest <- tail(s, 1)
  mean <- sum(jumps * xs) + rest * min(xs)
  m2 <- sum(jumps * xs^2) + rest * min(xs)^2
  list(mean = mean, sd = sqrt(m2 - mean^2), rest = rest)
}

mle <- function(d) {
  ctl <- survreg.control(rel.tolerance = 1e-14, maxiter = 200)
  f <- survreg(Surv(d$lo, d$hi, type = "interval2") ~ 1, dist = "lognormal", control = ctl)
  if (all(d$kind %in% c("detect", "below"))) {
    x <- ifelse(d$kind == "detect", d$lo, d$hi)
    g <- survreg(Surv(x, d$kind == "detect", type = "left") ~ 1, dist = "lognormal", control = ctl)
    stopifnot(abs(coef(g) - coef(f)) < 1e-9, abs(g$scale - f$scale) < 1e-9)
  }
  v <- vcov(f)
  list(mu = unname(coef(f)[1]), sigma = f$scale, se_mu = sqrt(v[1, 1]), se_logsigma = sqrt(v[2, 2]),
       loglik = f$loglik[2])
}

out <- function(key, v) cat(key, formatC(v, digits = 17, format = "g"), "\n")
cat("# Censored-data estimator references: tools/censored_reference.R,", R.version.string,
    ", survival", as.character(packageVersion("survival")), "\n")
for (name in names(sets)) {
  s <- sets[[name]]; d <- parse(s)
  cat("set", name, "\n")
  cat("results", s, "\n")
  r <- mle(d)
  out("mle_mu", r$mu); out("mle_sigma", r$sigma); out("mle_se_mu", r$se_mu)
  out("mle_se_logsigma", r$se_logsigma); out("mle_loglik", r$loglik)
  if (all(d$kind %in% c("detect", "below"))) {
    q <- ros(d)
    out("ros_gm", q$gm); out("ros_gsd", q$gsd); out("ros_mean", q$mean); out("ros_sd", q$sd)
    out("ros_pp", q$pp)
    k <- km(d)
    out("km_mean", k$mean); out("km_sd", k$sd); out("km_rest", k$rest)
  }
  cat("end\n")
}
