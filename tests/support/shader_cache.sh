# shellcheck shell=bash
# Sourced by the scripts that run the game for the tests: Mesa's shader cache stays out of the
# user's home, where earlier runs would have left the shaders they compiled and made the first
# frames far quicker than on a fresh machine. It goes to the folder VORN_SHADER_CACHE names, which
# ctest empties as each run starts, or nowhere (the test support does the same for its programs).
if [ -n "${VORN_SHADER_CACHE:-}" ]; then
  unset MESA_SHADER_CACHE_DISABLE
  export MESA_SHADER_CACHE_DIR=$VORN_SHADER_CACHE
else
  export MESA_SHADER_CACHE_DISABLE=true
fi
