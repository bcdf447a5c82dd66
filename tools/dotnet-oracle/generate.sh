#!/bin/sh
# Regenerates the .NET vectors under tests/fixtures/dotnet (or the folder given) with Mono as the
# oracle: compiles each oracle program with mcs and runs it on its case file. Needs mono-devel and faketime.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/dotnet}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$out"
# A fixed, culture-free environment: the programs name their cultures; UTC makes zone offsets fixed.
export LANG=C LC_ALL=C TZ=UTC
# Texts without a date or a year are read against today: the programs run on the day the tests' virtual clock
# starts (a Monday), so the vectors do not depend on the day they are made.
today="2026-01-05 09:00:00"
command -v faketime >/dev/null || { echo "faketime is needed (Debian package faketime)" >&2; exit 1; }
# Under an outer faketime (the tests run at another date) this one would count from the faked day.
unset LD_PRELOAD FAKETIME FAKETIME_DONT_FAKE_MONOTONIC
for pair in DateOracle:dates CultureOracle:cultures NumberOracle:numbers CompositeOracle:composite; do
  program=${pair%%:*}
  cases=${pair#*:}
  mcs -nologo -warnaserror+ -out:"$build/$program.exe" "$here/Tsv.cs" "$here/$program.cs"
  faketime "$today" mono "$build/$program.exe" "$here/cases/$cases.txt" > "$build/$cases.tsv"
  mv "$build/$cases.tsv" "$out/$cases.tsv"
done
