#!/usr/bin/env bash
# Rebuilds the subset fonts under assets/schriften/ from their npm packages.
# Only needed when a font or the set of icons changes; the build uses the committed files.
# Needs npm and pyftsubset (Debian package fonttools).
set -euo pipefail

ZIEL="$(cd "$(dirname "$0")/.." && pwd)/assets/schriften"
ARBEIT="$(mktemp -d)"
trap 'rm -rf "$ARBEIT"' EXIT
cd "$ARBEIT"
npm pack --silent @expo-google-fonts/inter@0.4.3 @expo-google-fonts/jost@0.4.2 lucide-static@1.94.0 >/dev/null
for paket in *.tgz; do
  mkdir -p "${paket%.tgz}"
  tar xzf "$paket" -C "${paket%.tgz}"
done

# Latin with its extensions, Greek, Cyrillic, punctuation, currency, letterlike symbols,
# arrows, mathematical operators (≈), check and cross marks, replacement character.
TEXT="U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+2713,U+2717,U+FFFD"
# The icons the screens use (Lucide code points).
SYMBOLE="U+E320,U+E33C,U+E09E,U+E154,U+E178,U+E11E,U+E083,U+E084,U+E247,U+E0C0,U+E193,U+E0F9,U+E07C,U+E1FF,U+E145,U+E13C,U+E14D,U+E13D,U+E0BA,U+E0B9,U+E17F,U+E0FD,U+E0DC,U+E1A4,U+E106,U+E412"

teilmenge() { # quelle ziel bereich
  pyftsubset "$1" --output-file="$2" --unicodes="$3" --layout-features='' --no-hinting \
    --name-IDs='*' --name-languages='*' --notdef-outline
}
inter=expo-google-fonts-inter-0.4.3/package
jost=expo-google-fonts-jost-0.4.2/package
lucide=lucide-static-1.94.0/package
teilmenge "$inter/400Regular/Inter_400Regular.ttf" "$ZIEL/Inter-Regular.ttf" "$TEXT"
teilmenge "$inter/600SemiBold/Inter_600SemiBold.ttf" "$ZIEL/Inter-SemiBold.ttf" "$TEXT"
teilmenge "$jost/600SemiBold/Jost_600SemiBold.ttf" "$ZIEL/Jost-SemiBold.ttf" "$TEXT"
teilmenge "$lucide/font/lucide.ttf" "$ZIEL/Lucide.ttf" "$SYMBOLE"
cp "$inter/LICENSE_FONT" "$ZIEL/LIZENZ-Inter.txt"
cp "$jost/LICENSE_FONT" "$ZIEL/LIZENZ-Jost.txt"
cp "$lucide/LICENSE" "$ZIEL/LIZENZ-Lucide.txt"
