#!/usr/bin/env bash
# Sets up the web build: Debian's emscripten and Chromium, and SDL2, Bullet and SQLite built
# for WebAssembly from Debian's source packages into build/web-deps/ (never committed).
# Everything comes from the Debian archive; emscripten's own port downloads are never used.
# Idempotent: a library already built is left alone. Uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
./scripts/setup.sh

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup_web: need root or sudo to install packages" >&2
    exit 1
  fi
fi

PACKAGES=(emscripten binaryen chromium dpkg-dev xz-utils)
# The machine's own Node.js, else Debian's.
if ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi
missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

# Source packages need deb-src lines; add them for the archive the machine already uses.
SRC_LIST=/etc/apt/sources.list.d/casualkit-web-src.sources
need_update=0
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  . /etc/os-release
  codename="${VERSION_CODENAME:-bookworm}"
  $SUDO tee "$SRC_LIST" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${codename} ${codename}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: ${codename}-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  need_update=1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  echo "setup_web: installing ${missing[*]:-source lists}"
  $SUDO apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# Debian's emscripten works offline with Debian's node modules and its shipped cache.
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1

DEPS="$ROOT/build/web-deps"
PREFIX="$DEPS/prefix"
SRC="$DEPS/src"
mkdir -p "$SRC" "$PREFIX"
JOBS="${JOBS:-$(nproc)}"
[ "$JOBS" -gt 3 ] && JOBS=3

# Unpacks a Debian source package into $SRC/NAME (once) and prints that folder.
fetch_source() {
  local name="$1"
  if [ ! -d "$SRC/$name" ]; then
    rm -rf "$SRC/tmp-$name"
    mkdir -p "$SRC/tmp-$name"
    (cd "$SRC/tmp-$name" && apt-get source -qq "$name" >/dev/null 2>&1) || {
      echo "setup_web: apt-get source $name failed" >&2
      exit 1
    }
    local dir
    dir="$(find "$SRC/tmp-$name" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    mv "$dir" "$SRC/$name"
    rm -rf "$SRC/tmp-$name"
  fi
  echo "$SRC/$name"
}

if [ ! -f "$PREFIX/lib/libSDL2.a" ]; then
  echo "setup_web: building SDL2 for the web"
  src="$(fetch_source libsdl2)"
  rm -rf "$DEPS/sdl2-build"
  emcmake cmake -S "$src" -B "$DEPS/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$DEPS/sdl2-build" -j "$JOBS" >/dev/null
  cmake --install "$DEPS/sdl2-build" >/dev/null
fi

if [ ! -f "$PREFIX/lib/libBulletDynamics.a" ]; then
  echo "setup_web: building Bullet for the web"
  src="$(fetch_source bullet)"
  rm -rf "$DEPS/bullet-build"
  emcmake cmake -S "$src" -B "$DEPS/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >/dev/null
  cmake --build "$DEPS/bullet-build" -j "$JOBS" --target BulletDynamics BulletCollision \
    LinearMath >/dev/null
  cmake --install "$DEPS/bullet-build" >/dev/null 2>&1 || true
  for lib in BulletDynamics BulletCollision LinearMath; do
    f="$(find "$DEPS/bullet-build" -name "lib$lib.a" | head -n1)"
    install -D -m 644 "$f" "$PREFIX/lib/lib$lib.a"
  done
  mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec install -D -m 644 {} "$PREFIX/include/bullet/{}" \;)
fi

if [ ! -f "$PREFIX/lib/libsqlite3.a" ]; then
  echo "setup_web: building SQLite for the web"
  src="$(fetch_source sqlite3)"
  mkdir -p "$DEPS/sqlite-build"
  # The amalgamation is made from the source tree by its own generator (needs tclsh).
  if [ ! -f "$DEPS/sqlite-build/sqlite3.c" ]; then
    if ! command -v tclsh >/dev/null 2>&1; then
      $SUDO apt-get install -y -qq --no-install-recommends tcl >/dev/null
    fi
    (cd "$DEPS/sqlite-build" && "$src/configure" >/dev/null && make -s sqlite3.c >/dev/null)
  fi
  # One thread, no shared-memory locking: the browser's file system is single-user.
  emcc -O2 -c "$DEPS/sqlite-build/sqlite3.c" -o "$DEPS/sqlite-build/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/sqlite-build/sqlite3.o"
  install -D -m 644 "$DEPS/sqlite-build/sqlite3.h" "$PREFIX/include/sqlite3.h"
fi

# The header-only libraries come from the native packages, without the rest of /usr/include.
mkdir -p "$DEPS/include"
for dir in glm nlohmann fmt spdlog stb CLI; do
  ln -sfn "/usr/include/$dir" "$DEPS/include/$dir"
done

# The browser tests drive Debian's chromium through playwright-core (no browser download).
NODE_DIR="$DEPS/node"
if ! cmp -s tests/web/package-lock.json "$NODE_DIR/package-lock.json" 2>/dev/null ||
   [ ! -d "$NODE_DIR/node_modules/playwright-core" ]; then
  echo "setup_web: installing the browser-test driver (npm)"
  mkdir -p "$NODE_DIR"
  cp tests/web/package.json tests/web/package-lock.json "$NODE_DIR/"
  (cd "$NODE_DIR" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi

echo "setup_web: ready (libraries in build/web-deps/prefix)"
