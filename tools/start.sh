#!/usr/bin/env bash
# Sets up the machine, builds Tessivox, installs the stand-in art and starts the standalone program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh"
"$root/tools/install-art.sh"
exec "${TESSIVOX_BUILD_DIR:-$root/build}/Tessivox_artefacts/RelWithDebInfo/Standalone/Tessivox"
