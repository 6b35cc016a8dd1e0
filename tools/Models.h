#ifndef VORN_TOOLS_MODELS_H
#define VORN_TOOLS_MODELS_H

#include "Image.h"
#include "MD2Writer.h"

// The game's four models and the skins painted for them. Each model faces +y, stands where the
// game's object drawing puts it, and maps its triangles onto its skin's regions.

// "male.md2": an armoured soldier holding a rifle; animations walk, stand, run, attack, pain,
// jump, crouch, death and switch (the weapon change), in that order.
MD2Content BuildPlayerModel();
// "flak.tga".
Image PaintPlayerSkin();

// "hobgoblin.md2": a hunched horned creature with claws and a tail; animations stand, walk,
// attack, pain and death.
MD2Content BuildEnemyModel();
// "hobgoblin.tga".
Image PaintEnemySkin();

// "turret.md2": a gun turret on a column, from z 0 to 2.6 world units; one frame.
MD2Content BuildTurretModel();
// "turret.tga".
Image PaintTurretSkin();

// "flag.md2": a cloth on a pole, waving; drawn untextured. The pole lies along the axis that the
// game's flag rotation turns upright.
MD2Content BuildFlagModel();

#endif
