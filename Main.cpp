#include <cstdlib>

#include <SDL.h>

#include "GameApp.h"

// SDL 1.2 brings no entry shim on this platform: start SDL without its parachute and hand over.
int main(int argc, char** argv)
{
  SDL_Init(SDL_INIT_NOPARACHUTE);
  const int result = SDL_main(argc, argv);
  std::exit(result);
}
