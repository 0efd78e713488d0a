#!/usr/bin/env bash
# Fetches the three typefaces the editor embeds and their licence texts into src/resources/fonts/.
#
# Each comes unchanged from an npm package of the @expo-google-fonts family, which ships the
# families of the Google Fonts collection as static TrueType files (glyf outlines) under the
# SIL Open Font License 1.1 (the file LICENSE_FONT of each package; the packages' MIT licence
# covers only their JavaScript). Versions and file hashes are pinned, so a re-run yields the
# committed files byte for byte or fails.
#
# Needs: npm (Debian package "npm"), tar, sha256sum. The build never runs this script.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/src/resources/fonts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# package@version | file inside the package | embedded file name | licence file name | sha256
fonts=(
    "@expo-google-fonts/inter@0.4.2|300Light/Inter_300Light.ttf|Inter-Light.ttf|OFL-Inter.txt|b5d77067f596f8869f856ce593975c870af67421c8ed3854e88a861a47f3f422"
    "@expo-google-fonts/michroma@0.4.2|400Regular/Michroma_400Regular.ttf|Michroma-Regular.ttf|OFL-Michroma.txt|aeb90da44b9f39fd7df446507f4109a39e0b8ffcad76ad428a0f737e9860e3ec"
    "@expo-google-fonts/share-tech-mono@0.4.1|400Regular/ShareTechMono_400Regular.ttf|ShareTechMono-Regular.ttf|OFL-ShareTechMono.txt|911a85f56c44e8a712458513e6972a3e296ee9a84e70754462d03de3f3609c2b"
)

for entry in "${fonts[@]}"; do
    IFS='|' read -r package inner target licence hash <<<"$entry"
    dir="$work/$target"
    mkdir -p "$dir"
    tarball="$(cd "$dir" && npm pack --silent "$package")"
    tar -xzf "$dir/$tarball" -C "$dir"
    echo "$hash  $dir/package/$inner" | sha256sum --check --quiet
    install -m 644 "$dir/package/$inner" "$out/$target"
    install -m 644 "$dir/package/LICENSE_FONT" "$out/$licence"
    echo "$target <- $package ($inner)"
done
