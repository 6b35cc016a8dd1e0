/*
 * Fixes the build's render variant at compile time from the first of the three macros defined;
 * with none defined the build stops.
 */
#include "RenderVariant.h"

#if defined(VORN_VARIANT_STRICT)
const RenderVariant buildRenderVariant = RenderVariant::Strict;
#elif defined(VORN_VARIANT_TOLERANT)
const RenderVariant buildRenderVariant = RenderVariant::Tolerant;
#elif defined(VORN_VARIANT_SHADOWLESS)
const RenderVariant buildRenderVariant = RenderVariant::Shadowless;
#else
#error "Build with one of VORN_VARIANT_STRICT, VORN_VARIANT_TOLERANT or VORN_VARIANT_SHADOWLESS"
#endif
