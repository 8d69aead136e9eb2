#!/usr/bin/env python3
"""Checks, by simulation and closed forms (numpy/scipy), the general statements the help
book makes about the methods: the coverage of Jahr's UCL, the confidence that "A < 5 %" of
the Wilks method amounts to, the mean of the Wilks A at a true 5 % exceedance and the bias
of the unbiased GM. Run once: python3 tools/help_guidance_checks.py (seeded; results are
quoted, rounded, in src/qt/help/choosing_method.html and formulas.html)."""
import numpy as np
from scipy import stats, special
rng=np.random.default_rng(1)
def jahr_cov(n,gsd,D=0.95,reps=40000):
    sig=np.log(gsd); x=rng.normal(0,sig,(reps,n)); ybar=x.mean(1); s=x.std(1,ddof=1); m=n-1
    amu=np.exp(ybar)*special.hyp0f1(m/2, ((m*s)**2/2)/(1+m)/2)
    t=stats.t.ppf(D,m); ucl=np.log(amu)+t/np.sqrt(m)*s
    return np.mean(ucl>=sig**2/2)
for g in (1.5,2.5,4):
    print(g,[round(jahr_cov(n,g),3) for n in (5,10,20,50)])
# Wilks: confidence that less than 5% exceed when A_wilks = 5% exactly
for n in (6,20,100):
    df=n-1; ur=stats.t.ppf(0.95,df)*np.sqrt(1+1/n)
    conf=stats.nct.cdf(ur*np.sqrt(n),df,stats.norm.ppf(0.95)*np.sqrt(n))
    print(n,conf)
# Unbiased GM: GM * 0F1(; m/2; -s^2/4), relative bias against the true median 1
for n,g in ((6,4),(3,4),(20,4)):
    sig=np.log(g); x=rng.normal(0,sig,(200000,n)); m=n-1; s=x.std(1,ddof=1)
    gmu=np.exp(x.mean(1))*special.hyp0f1(m/2+1,-s*s/4)
    print('gmu',n,g,gmu.mean()-1)
# Wilks A at a true exceedance of 5 %: its mean
for n in (6,20):
    sig=np.log(2); x=rng.normal(0,sig,(200000,n)); df=n-1
    oelv=stats.norm.ppf(0.95)*sig
    ur=(oelv-x.mean(1))/x.std(1,ddof=1)
    a=stats.t.sf(ur/np.sqrt(1+1/n),df)
    print('wilks',n,a.mean())
# Exact relative bias of the unbiased GM: E[exp(ybar)] E[0F1(; m/2+1; -s^2/4)] - 1
from math import factorial, exp, log
def gmu_bias(n,g):
    s2=log(g)**2; m=n-1
    e=sum((-s2/(2*m))**j/factorial(j)*(m/2)/(m/2+j) for j in range(80))
    return exp(s2/(2*n))*e-1
for n in (3,6,20): print('gmu exact',n,gmu_bias(n,4))
