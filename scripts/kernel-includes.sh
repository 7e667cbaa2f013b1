#!/bin/bash
# Rewrites includes of headers that moved when the kernel's layers were straightened (routines,
# delayed calls, JSON, load context and type table into engine/core; the live list into
# engine/core; engine/app into engine/storage). Safe to run again; takes folders or files
# (default: the source folders of the repository).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(engine game app tests bench fuzz)
grep -rlE --include='*.h' --include='*.cpp' --include='*.hpp' \
  'engine/(routine/Routine|runtime/DelayedCalls|reflect/(Json|LoadContext|TypeInfo|TypeRegistry)|media/LiveList|app/[A-Za-z]+)\.h' \
  "${targets[@]}" 2>/dev/null | while read -r f; do
  sed -i -E \
    -e 's#"engine/routine/Routine\.h"#"engine/core/Routine.h"#' \
    -e 's#"engine/runtime/DelayedCalls\.h"#"engine/core/DelayedCalls.h"#' \
    -e 's#"engine/reflect/(Json|LoadContext|TypeInfo|TypeRegistry)\.h"#"engine/core/\1.h"#' \
    -e 's#"engine/media/LiveList\.h"#"engine/core/LiveList.h"#' \
    -e 's#"engine/app/([A-Za-z]+)\.h"#"engine/storage/\1.h"#' \
    "$f"
done
