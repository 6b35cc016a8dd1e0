#ifndef VORN_RENDERSPAREDRAWING_H
#define VORN_RENDERSPAREDRAWING_H

#include <GL/glew.h>

// Drawing helpers that the frame does not use.

// A cube of side size around the origin, each face one primitive of the given type with its normal
// and texture coordinates 0 to 1, so a quad type gives a textured box and a line loop its edges.
void DrawTexturedCube(GLdouble size, GLenum type);

// Sets the raster position to window coordinates (x, y), the depth z from 0 to 1 and w, whatever the
// matrices and viewport are; they come back as they were. Fewer components mean z 0 and w 1.
void WindowPos2s(GLshort x, GLshort y);
void WindowPos2i(GLint x, GLint y);
void WindowPos2f(GLfloat x, GLfloat y);
void WindowPos2d(GLdouble x, GLdouble y);
void WindowPos3s(GLshort x, GLshort y, GLshort z);
void WindowPos3i(GLint x, GLint y, GLint z);
void WindowPos3f(GLfloat x, GLfloat y, GLfloat z);
void WindowPos3d(GLdouble x, GLdouble y, GLdouble z);
void WindowPos4s(GLshort x, GLshort y, GLshort z, GLshort w);
void WindowPos4i(GLint x, GLint y, GLint z, GLint w);
void WindowPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void WindowPos4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w);

#endif
