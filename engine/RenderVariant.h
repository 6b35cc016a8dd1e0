#ifndef VORN_RENDERVARIANT_H
#define VORN_RENDERVARIANT_H

// How the renderer treats missing shadow extensions; each executable is built with one.
enum class RenderVariant
{
  Strict,     // refuses to start the render task
  Tolerant,   // goes on with the shadow pass
  Shadowless, // goes on without a shadow map
};

extern const RenderVariant buildRenderVariant;

#endif
