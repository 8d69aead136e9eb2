#!/usr/bin/env bash
# Records what quoridex-cli prints for every series in examples/ (text report,
# --json, single screens, SVG pictures, log files, refusals) and compares two
# such records byte for byte. Use it before and after a change that must not
# alter any number or text.
#
#   tools/compare_examples.sh record  BUILD_DIR OUT_DIR   # run BUILD_DIR's quoridex-cli, write OUT_DIR
#   tools/compare_examples.sh compare BUILD_DIR BASE_DIR  # record into a temporary folder, diff with BASE_DIR
#   tools/compare_examples.sh rev     REVISION  OUT_DIR   # build REVISION's quoridex-cli in a temporary
#                                                         # folder (git archive, ccache), then record it
#   tools/compare_examples.sh diff    DIR_A     DIR_B     # diff two records
#
# A typical check of a refactoring, from the top of the worktree:
#
#   tools/compare_examples.sh rev main /tmp/before
#   cmake --build build/release --target quoridex-cli
#   tools/compare_examples.sh compare build/release /tmp/before
#
# The exit status is 0 when the records are identical, 1 when they differ (the
# diff is printed), 2 on a usage or build error. The examples run from a copy
# in a scratch folder with relative names, so that paths in the output match
# between records; the coefficient files are not present there, so the built-in
# tables are used.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  sed -n '2,25p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
}

# One case: a name, then the arguments of quoridex-cli. Writes NAME.out,
# NAME.err and NAME.rc into the record.
run_case() {
  local name=$1
  shift
  (cd "$work" && "$cli" "$@" >"$out/$name.out" 2>"$out/$name.err"; echo $? >"$out/$name.rc")
}

record() {
  local build=$1
  out=$2
  cli=$(cd "$build" && pwd)/src/cli/quoridex-cli
  [[ -x $cli ]] || { echo "no quoridex-cli in $build/src/cli" >&2; exit 2; }
  mkdir -p "$out" || exit 2
  out=$(cd "$out" && pwd)
  rm -f "$out"/*.out "$out"/*.err "$out"/*.rc "$out"/*.svg "$out"/*.log
  work=$(mktemp -d)
  cp "$here"/examples/*.qdx "$work"/

  local f base
  for f in "$here"/examples/*.qdx; do
    f=$(basename "$f")
    base=${f%.qdx}
    # The report with the option sets that exercise every screen.
    local -a sets=(
      "plain|"
      "oelv1|--oelv 1"
      "oelv1_d95|--oelv 1 --d 95"
      "oelv01_u90_d50|--oelv 0.1 --u 90 --d 50 --unit ppm --ref-period 8h --duration 2h"
      "oelv5_optimize|--oelv 5 --optimize"
      "oelv1_ref_sample|--oelv 1 --ref-gm 0.5 --ref-gsd 2 --ref-m 12"
      "oelv1_ref_population|--oelv 1 --ref-gm 0.5 --ref-gsd 2"
      "oelv1_ref_unequal|--oelv 1 --ref-gm 0.3 --ref-gsd 3.5 --ref-m 8 --equal no"
      "loq|--oelv 0.5 --loq 0.05"
      "loq_urr|--oelv 0.5 --loq 0.05 --urr 0.3 --d 95"
    )
    local s key args
    for s in "${sets[@]}"; do
      key=${s%%|*}
      args=${s#*|}
      # shellcheck disable=SC2086
      run_case "${base}.report.${key}" report "$f" $args
      # shellcheck disable=SC2086
      run_case "${base}.report.${key}.json" report "$f" $args --json
    done
    run_case "${base}.describe" describe "$f" --density-svg "$out/${base}.describe.svg"
    run_case "${base}.fit" fit "$f" --svg "$out/${base}.fit.svg"
    run_case "${base}.fit.loq" fit "$f" --loq 0.05 --svg "$out/${base}.fit.loq.svg"
    local t i=0
    for t in 'Lg(Lg(x))' 'Log(x)' 'Sqr(x)' 'Unt' 'x^2' 'Exp(x)' '1/x'; do
      i=$((i + 1))
      run_case "${base}.fit.transform${i}" fit "$f" --transform "$t" --json
      run_case "${base}.report.transform${i}" report "$f" --oelv 1 --transform "$t"
    done
    for t in leidel wilks en689; do
      run_case "${base}.test.${t}" test "$f" --oelv 1 --method "$t" --density-svg "$out/${base}.test.${t}.svg"
      run_case "${base}.test.${t}.json" test "$f" --oelv 1 --method "$t" --json
    done
    run_case "${base}.test.wilks.optimize" test "$f" --oelv 1 --method wilks --optimize
    for t in jahr land; do
      run_case "${base}.ucl.${t}" ucl "$f" --oelv 1 --d 95 --method "$t" --density-svg "$out/${base}.ucl.${t}.svg"
      run_case "${base}.ucl.${t}.json" ucl "$f" --oelv 1 --d 95 --method "$t" --json
    done
    run_case "${base}.compare" compare "$f" --ref-gm 0.5 --ref-gsd 2 --ref-m 12 --json
  done

  # Several files at once, the log files, and GM/GSD/M typed in.
  run_case "batch.report.json" report dust_2000.qdx solvent_near_loq_20.qdx welding_fume_6.qdx --oelv 1 --json
  run_case "batch.report.log" report dust_2000.qdx solvent_near_loq_20.qdx welding_fume_6.qdx --oelv 1 --log
  local lf
  for lf in "$work"/*; do
    case $lf in *.qdx) ;; *) [[ -f $lf ]] && cp "$lf" "$out/logfile.$(basename "$lf").log" ;; esac
  done
  run_case "typed.report" report --gm 0.42 --gsd 2.6 --m 14 --name grinding --oelv 1 --d 95
  run_case "typed.report.json" report --gm 0.42 --gsd 2.6 --m 14 --name grinding --oelv 1 --d 95 --json
  run_case "typed.land" ucl --gm 0.42 --gsd 2.6 --m 14 --oelv 1 --d 95 --method land
  run_case "typed.small" report --gm 1 --gsd 1.5 --m 2 --oelv 2 --json

  # Refusals: the message and the exit status.
  run_case "refuse.no_oelv" test welding_fume_6.qdx --method leidel
  run_case "refuse.bad_oelv" report welding_fume_6.qdx --oelv abc
  run_case "refuse.missing_file" report no_such_file.qdx --oelv 1
  run_case "refuse.bad_loq" report solvent_near_loq_20.qdx --loq 5 --oelv 1
  run_case "refuse.gm_and_file" report welding_fume_6.qdx --gm 1 --gsd 2 --m 5

  # Dates and times printed differ between runs: blank them.
  sed -i -E "s/date: [0-9]{1,2} [A-Za-z]+ [0-9]{4}/date: DATE/g" "$out"/*.out "$out"/*.svg "$out"/logfile.* 2>/dev/null
  sed -i -E "s/[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?/HH:MM/g" "$out"/*.svg "$out"/logfile.* 2>/dev/null
  rm -rf "$work"
  echo "recorded $(ls "$out" | wc -l) files in $out"
}

compare_dirs() {
  if diff -r "$1" "$2"; then
    echo "identical: $1 and $2"
    return 0
  fi
  return 1
}

[[ $# -eq 3 ]] || usage
case $1 in
  record) record "$2" "$3" ;;
  compare)
    tmp=$(mktemp -d)
    record "$2" "$tmp" >/dev/null
    compare_dirs "$3" "$tmp"
    status=$?
    rm -rf "$tmp"
    exit $status
    ;;
  rev)
    src=$(mktemp -d)
    mkdir "$src/tree"
    git -C "$here" archive "$2" | tar -x -C "$src/tree" || { echo "cannot check out $2" >&2; exit 2; }
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    (cd "$src/tree" && cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQDX_WITH_BENCH=OFF >/dev/null &&
      cmake --build build --target quoridex-cli -j2 >/dev/null) || { echo "build of $2 failed" >&2; exit 2; }
    record "$src/tree/build" "$3"
    rm -rf "$src"
    ;;
  diff) compare_dirs "$2" "$3" ;;
  *) usage ;;
esac
