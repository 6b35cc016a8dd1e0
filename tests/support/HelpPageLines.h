#ifndef VORN_TESTS_SUPPORT_HELPPAGELINES_H
#define VORN_TESTS_SUPPORT_HELPPAGELINES_H

// The eleven lines of the German help page, top to bottom, as the player reads them.
inline const char* const helpPageLines[] = {"F1: Hilfe",
                                            "F2: Scenegraph ein/aus",
                                            "F3: FPS ein/aus",
                                            "F4: Reflexionen ein/aus",
                                            "F5: Skybox ein/aus (tot :( )",
                                            "F6: Bounding Boxes ein/aus",
                                            "F7: Wireframe ein/aus",
                                            "F8: Displaylists ein/aus",
                                            "z:  Shadowmap ein/aus",
                                            "p:  Gegnerpfade ein/aus",
                                            "m:  Musik/FX ein/aus"};

#endif
