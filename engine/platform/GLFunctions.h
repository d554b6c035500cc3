/*
 * Exposes the OpenGL entry points as global function pointers filled at run time, so engine code
 * can still call them by their standard names. One X-macro table, LARKSPUR_GL_FUNCTIONS, pairs
 * each glcorearb.h PFN…PROC type with its entry name. Expanding the table with
 * LARKSPUR_GL_DECLARE_POINTER declares one extern larkspur_ pointer per row, and getGLFunctionName
 * and isGLFunctionLoaded index rows in the same order. The #define list at the end rewrites every
 * glName into its pointer, so each call goes through whatever LoadGLFunctions last stored there.
 * Before that load, and for any row whose lookup failed, the pointer is null.
 */
#pragma once
// The OpenGL 4.3 core entry points the engine calls, loaded at run time.
//
// The window loads them once its context exists (Window::OpenWindow); afterwards engine code calls them
// by their usual names:
//
//     #include "platform/GLFunctions.h"
//     GLuint vbo = 0;
//     glGenBuffers(1, &vbo);
//
// Each name is a macro for a function pointer `larkspur_<name>` typed with the prototype of
// GL/glcorearb.h, so this header stands in for GL/gl.h: include it instead (it keeps gl.h out, whose
// prototypes would clash with the macros). An entry point that failed to load stays null. Main thread
// only: the pointers belong to the context of the thread that opened the window.

#include <cstddef>

#ifndef __gl_h_
// Setting this guard before the core header means a GL/gl.h included later, directly or through
// another header, finds its include guard already set and adds nothing. Otherwise its prototypes,
// read after the #define list below, would turn into function declarations named larkspur_glClear
// and so on, which clash with the pointer variables of the same names. The #ifndef avoids
// redefining the macro when it is already set.
#define __gl_h_ 1 // the core header below replaces gl.h
#endif
#include <GL/glcorearb.h>

// X(prototype, name) for every entry point, grouped by use.
#define LARKSPUR_GL_FUNCTIONS(X)                                                                             \
    /* state and queries of the context */                                                                   \
    X(PFNGLGETERRORPROC, glGetError)                                                                         \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                       \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                                                     \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                   \
    X(PFNGLGETINTEGER64VPROC, glGetInteger64v)                                                               \
    X(PFNGLGETFLOATVPROC, glGetFloatv)                                                                       \
    X(PFNGLGETBOOLEANVPROC, glGetBooleanv)                                                                   \
    X(PFNGLGETINTEGERI_VPROC, glGetIntegeri_v)                                                               \
    X(PFNGLENABLEPROC, glEnable)                                                                             \
    X(PFNGLDISABLEPROC, glDisable)                                                                           \
    X(PFNGLISENABLEDPROC, glIsEnabled)                                                                       \
    X(PFNGLENABLEIPROC, glEnablei)                                                                           \
    X(PFNGLDISABLEIPROC, glDisablei)                                                                         \
    X(PFNGLHINTPROC, glHint)                                                                                 \
    X(PFNGLFINISHPROC, glFinish)                                                                             \
    X(PFNGLFLUSHPROC, glFlush)                                                                               \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                         \
    X(PFNGLSCISSORPROC, glScissor)                                                                           \
    X(PFNGLCLEARPROC, glClear)                                                                               \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                     \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                                                     \
    X(PFNGLCLEARSTENCILPROC, glClearStencil)                                                                 \
    X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv)                                                               \
    X(PFNGLCLEARTEXSUBIMAGEPROC, glClearTexSubImage) /* 4.4: null on a 4.3 driver */                         \
    X(PFNGLCLEARTEXIMAGEPROC, glClearTexImage)       /* 4.4: null on a 4.3 driver */                         \
    X(PFNGLCLEARBUFFERIVPROC, glClearBufferiv)                                                               \
    X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv)                                                             \
    X(PFNGLCLEARBUFFERFIPROC, glClearBufferfi)                                                               \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                       \
    X(PFNGLBLENDFUNCIPROC, glBlendFunci)                                                                     \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                                               \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                                               \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                                                     \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                       \
    X(PFNGLDEPTHRANGEPROC, glDepthRange)                                                                     \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                       \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                         \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                       \
    X(PFNGLPOLYGONMODEPROC, glPolygonMode)                                                                   \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                               \
    X(PFNGLLINEWIDTHPROC, glLineWidth)                                                                       \
    X(PFNGLPOINTSIZEPROC, glPointSize)                                                                       \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc)                                                                   \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate)                                                   \
    X(PFNGLSTENCILOPPROC, glStencilOp)                                                                       \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)                                                       \
    X(PFNGLSTENCILMASKPROC, glStencilMask)                                                                   \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate)                                                   \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                   \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                     \
    X(PFNGLPATCHPARAMETERIPROC, glPatchParameteri)                                                           \
    X(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback)                                                 \
    X(PFNGLDEBUGMESSAGECONTROLPROC, glDebugMessageControl)                                                   \
    X(PFNGLOBJECTLABELPROC, glObjectLabel)                                                                   \
    X(PFNGLPUSHDEBUGGROUPPROC, glPushDebugGroup)                                                             \
    X(PFNGLPOPDEBUGGROUPPROC, glPopDebugGroup)                                                               \
    /* buffers */                                                                                            \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLISBUFFERPROC, glIsBuffer)                                                                         \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                                             \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)                                                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                               \
    X(PFNGLGETBUFFERSUBDATAPROC, glGetBufferSubData)                                                         \
    X(PFNGLCOPYBUFFERSUBDATAPROC, glCopyBufferSubData)                                                       \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                                                                       \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                                                             \
    X(PFNGLFLUSHMAPPEDBUFFERRANGEPROC, glFlushMappedBufferRange)                                             \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                                   \
    X(PFNGLGETBUFFERPARAMETERIVPROC, glGetBufferParameteriv)                                                 \
    /* vertex arrays */                                                                                      \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                     \
    X(PFNGLISVERTEXARRAYPROC, glIsVertexArray)                                                               \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                                                 \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                                   \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv)                                                       \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv)                                           \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                                             \
    /* shaders and programs */                                                                               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLISSHADERPROC, glIsShader)                                                                         \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram)                                                           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                       \
    X(PFNGLISPROGRAMPROC, glIsProgram)                                                                       \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                                                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                     \
    X(PFNGLBINDFRAGDATALOCATIONPROC, glBindFragDataLocation)                                                 \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib)                                                           \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)                                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                                                 \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                                                   \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv)                                                                 \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv)                                                                 \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                                                       \
    X(PFNGLUNIFORM3IPROC, glUniform3i)                                                                       \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                                                                       \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui)                                                                     \
    X(PFNGLUNIFORM1UIVPROC, glUniform1uiv)                                                                   \
    X(PFNGLUNIFORMSUBROUTINESUIVPROC, glUniformSubroutinesuiv)                                               \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                                     \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                                                                     \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                     \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                     \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                                                     \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv)                                                                     \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv)                                                                     \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv)                                                                     \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv)                                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLDISPATCHCOMPUTEPROC, glDispatchCompute)                                                           \
    X(PFNGLMEMORYBARRIERPROC, glMemoryBarrier)                                                               \
    X(PFNGLBINDIMAGETEXTUREPROC, glBindImageTexture)                                                         \
    /* textures and samplers */                                                                              \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                             \
    X(PFNGLISTEXTUREPROC, glIsTexture)                                                                       \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLTEXIMAGE1DPROC, glTexImage1D)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                     \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                                     \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                                               \
    X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D)                                                               \
    X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D)                                                                 \
    X(PFNGLTEXSTORAGE3DPROC, glTexStorage3D)                                                                 \
    X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, glTexImage2DMultisample)                                               \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)                                                 \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D)                                                       \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                               \
    X(PFNGLTEXPARAMETERFPROC, glTexParameterf)                                                               \
    X(PFNGLTEXPARAMETERIVPROC, glTexParameteriv)                                                             \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv)                                                             \
    X(PFNGLGETTEXPARAMETERIVPROC, glGetTexParameteriv)                                                       \
    X(PFNGLGETTEXPARAMETERFVPROC, glGetTexParameterfv)                                                       \
    X(PFNGLGETTEXLEVELPARAMETERIVPROC, glGetTexLevelParameteriv)                                             \
    X(PFNGLGETTEXIMAGEPROC, glGetTexImage)                                                                   \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                             \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                                                   \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                                             \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                                                   \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                                       \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                                       \
    /* framebuffers and renderbuffers */                                                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                     \
    X(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer)                                                               \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLFRAMEBUFFERTEXTUREPROC, glFramebufferTexture)                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer)                                           \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                             \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                           \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)                                                                     \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                   \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                     \
    X(PFNGLINVALIDATEFRAMEBUFFERPROC, glInvalidateFramebuffer)                                               \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)                             \
    /* draw calls */                                                                                         \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                     \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                 \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                                                   \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                               \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                                             \
    X(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements)                                                       \
    X(PFNGLMULTIDRAWARRAYSPROC, glMultiDrawArrays)                                                           \
    X(PFNGLMULTIDRAWELEMENTSPROC, glMultiDrawElements)                                                       \
    X(PFNGLDRAWARRAYSINDIRECTPROC, glDrawArraysIndirect)                                                     \
    X(PFNGLDRAWELEMENTSINDIRECTPROC, glDrawElementsIndirect)                                                 \
    X(PFNGLPRIMITIVERESTARTINDEXPROC, glPrimitiveRestartIndex)                                               \
    /* queries and sync */                                                                                   \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                                                     \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                                               \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                                                     \
    X(PFNGLENDQUERYPROC, glEndQuery)                                                                         \
    X(PFNGLQUERYCOUNTERPROC, glQueryCounter)                                                                 \
    X(PFNGLGETQUERYIVPROC, glGetQueryiv)                                                                     \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)                                                         \
    X(PFNGLGETQUERYOBJECTUIVPROC, glGetQueryObjectuiv)                                                       \
    X(PFNGLGETQUERYOBJECTI64VPROC, glGetQueryObjecti64v)                                                     \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)                                                   \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                                                       \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                                                     \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                                             \
    X(PFNGLWAITSYNCPROC, glWaitSync)

// Each table row expands to one extern declaration, for example `extern PFNGLGENBUFFERSPROC
// larkspur_glGenBuffers;`. Only declarations live here, so one translation unit must define every
// pointer; any pointer left undefined gives an undefined reference at link time once it is used.
// The prefix keeps the variables apart from the real glXxx symbols a system GL library may export.
#define LARKSPUR_GL_DECLARE_POINTER(type, name) extern type larkspur_##name;
// The table is expanded here once, and the helper macro is removed right after so its name is free
// for other expansions. A pointer that is still null, because LoadGLFunctions has not run or its
// lookup failed, cannot be called: the call would go through a null function pointer. Optional
// entry points therefore need a test first, as in `if (glClearTexImage)`.
LARKSPUR_GL_FUNCTIONS(LARKSPUR_GL_DECLARE_POINTER)
#undef LARKSPUR_GL_DECLARE_POINTER

namespace Gfx
{

// Finds one entry point by name; null when the driver has none (SDL_GL_GetProcAddress in the engine).
using GLProcLookup = void* (*)(const char* name);

// Looks every entry point up through `lookup` and returns how many failed (their pointers are null).
// Returns -1 when the loader fails as a whole: no lookup given, or not a single entry point found.
int LoadGLFunctions(GLProcLookup lookup);

// The entry points in table order, for diagnostics.
std::size_t getGLFunctionCount();
// The name of entry i ("glGenBuffers"), null past the end.
const char* getGLFunctionName(std::size_t i);
// Whether entry i holds a pointer now; false past the end.
bool isGLFunctionLoaded(std::size_t i);

// Whether this thread has a current OpenGL context (GL objects outliving their window are not deleted:
// they went with the context).
bool HasCurrentGLContext();

} // namespace Gfx

// The usual names.
#define glGetError larkspur_glGetError
// Each name is an object-like macro. `glGetString(GL_VERSION)` becomes
// `larkspur_glGetString(GL_VERSION)`, a call through the pointer as it is at that moment. Naming
// `glGetString` without calling it copies the pointer's current value, not a fixed function
// address. A row added to the table needs its own #define in this list, or the usual name never
// reaches the new pointer.
#define glGetString larkspur_glGetString
// In a core context the extension list is read one name at a time. glGetIntegerv with
// GL_NUM_EXTENSIONS gives the count n, then glGetStringi(GL_EXTENSIONS, i) is called for i from 0
// to n − 1. glGetString(GL_EXTENSIONS) is an error there.
#define glGetStringi larkspur_glGetStringi
#define glGetIntegerv larkspur_glGetIntegerv
// This is needed for values wider than 32 bits, such as GL_TIMESTAMP, the current GPU time in
// nanoseconds. That value passes the largest GLint after about 2.1 seconds (2^31 ns).
#define glGetInteger64v larkspur_glGetInteger64v
#define glGetFloatv larkspur_glGetFloatv
#define glGetBooleanv larkspur_glGetBooleanv
// This reads indexed values. GL_MAX_COMPUTE_WORK_GROUP_COUNT, for instance, has one value per
// dimension, read with index 0, 1 and 2.
#define glGetIntegeri_v larkspur_glGetIntegeri_v
#define glEnable larkspur_glEnable
#define glDisable larkspur_glDisable
#define glIsEnabled larkspur_glIsEnabled
// The indexed forms switch a capability for one draw buffer. glEnablei(GL_BLEND, 1) blends only
// into the second colour output, while glEnable(GL_BLEND) affects all of them.
#define glEnablei larkspur_glEnablei
#define glDisablei larkspur_glDisablei
#define glHint larkspur_glHint
// glFinish blocks the calling thread until every earlier command has completed. glFlush only hands
// queued commands to the GPU and returns at once.
#define glFinish larkspur_glFinish
#define glFlush larkspur_glFlush
#define glViewport larkspur_glViewport
#define glScissor larkspur_glScissor
// glClear fills with the values last set by glClearColor, glClearDepth and glClearStencil. It
// honours the scissor box while GL_SCISSOR_TEST is on, and it honours the write masks, so depth is
// left untouched while glDepthMask(GL_FALSE) is in effect.
#define glClear larkspur_glClear
#define glClearColor larkspur_glClearColor
#define glClearDepth larkspur_glClearDepth
#define glClearStencil larkspur_glClearStencil
// The glClearBuffer* forms clear one buffer with the value passed and ignore the glClear* values.
// GL_COLOR with drawbuffer i clears the attachment in slot i of glDrawBuffers, and GL_DEPTH and
// GL_STENCIL take drawbuffer 0. glClearBufferfi sets depth and stencil together.
#define glClearBufferfv larkspur_glClearBufferfv
// If these two are the only entry points a driver lacks, LoadGLFunctions returns 2 rather than 0.
// A nonzero count therefore does not by itself mean a core call is missing; isGLFunctionLoaded
// tells which rows are null.
#define glClearTexSubImage larkspur_glClearTexSubImage
#define glClearTexImage larkspur_glClearTexImage
#define glClearBufferiv larkspur_glClearBufferiv
#define glClearBufferuiv larkspur_glClearBufferuiv
#define glClearBufferfi larkspur_glClearBufferfi
#define glBlendFunc larkspur_glBlendFunc
// This sets separate factors for colour and alpha. For example, (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA) blends colour by source alpha, while
// alpha itself becomes srcA + dstA × (1 − srcA).
#define glBlendFuncSeparate larkspur_glBlendFuncSeparate
#define glBlendFunci larkspur_glBlendFunci
#define glBlendEquation larkspur_glBlendEquation
#define glBlendEquationSeparate larkspur_glBlendEquationSeparate
#define glBlendColor larkspur_glBlendColor
#define glDepthFunc larkspur_glDepthFunc
#define glDepthMask larkspur_glDepthMask
// This maps normalised depth onto the window depth range, 0 to 1 by default. Like glClearDepth, it
// takes GLdouble per its glcorearb.h prototype.
#define glDepthRange larkspur_glDepthRange
#define glColorMask larkspur_glColorMask
// Culling happens only while GL_CULL_FACE is enabled. Which side counts as front follows
// glFrontFace, GL_CCW by default, so a mesh with clockwise winding needs glFrontFace(GL_CW) or it
// is culled inside out.
#define glCullFace larkspur_glCullFace
#define glFrontFace larkspur_glFrontFace
#define glPolygonMode larkspur_glPolygonMode
// This shifts depth by factor × the polygon's depth slope plus units × the smallest resolvable
// depth step. It applies only while GL_POLYGON_OFFSET_FILL, or its LINE or POINT counterpart, is
// enabled.
#define glPolygonOffset larkspur_glPolygonOffset
#define glLineWidth larkspur_glLineWidth
#define glPointSize larkspur_glPointSize
// glStencilFunc sets the test, comparing ref & mask with the stored value & mask. glStencilOp sets
// the update for stencil fail, depth fail and pass. The Separate forms set front and back faces
// apart.
#define glStencilFunc larkspur_glStencilFunc
#define glStencilFuncSeparate larkspur_glStencilFuncSeparate
#define glStencilOp larkspur_glStencilOp
#define glStencilOpSeparate larkspur_glStencilOpSeparate
#define glStencilMask larkspur_glStencilMask
#define glStencilMaskSeparate larkspur_glStencilMaskSeparate
// GL_UNPACK_ALIGNMENT defaults to 4, so a 5-pixel row of 8-bit RGB is 15 bytes but is read as 16.
// Tightly packed uploads therefore set it to 1 first. glReadPixels follows GL_PACK_ALIGNMENT in
// the same way.
#define glPixelStorei larkspur_glPixelStorei
#define glReadPixels larkspur_glReadPixels
// This sets the number of vertices per patch for tessellation draws with GL_PATCHES.
#define glPatchParameteri larkspur_glPatchParameteri
// Messages arrive only while GL_DEBUG_OUTPUT is enabled. They may be delivered on another thread
// unless GL_DEBUG_OUTPUT_SYNCHRONOUS is also enabled. The callback must match GLDEBUGPROC,
// including its calling convention.
#define glDebugMessageCallback larkspur_glDebugMessageCallback
#define glDebugMessageControl larkspur_glDebugMessageControl
// This attaches a name to a GL object for debug messages and tools. A length of −1 means the label
// is read up to its terminating NUL.
#define glObjectLabel larkspur_glObjectLabel
// Each push needs a matching pop on the same context. Pushing past GL_MAX_DEBUG_GROUP_STACK_DEPTH
// raises GL_STACK_OVERFLOW, and popping an empty stack raises GL_STACK_UNDERFLOW.
#define glPushDebugGroup larkspur_glPushDebugGroup
#define glPopDebugGroup larkspur_glPopDebugGroup
// glGenBuffers only reserves names; a buffer object comes into being at its first glBindBuffer.
// glDeleteBuffers ignores name 0 and names that are not in use.
#define glGenBuffers larkspur_glGenBuffers
#define glDeleteBuffers larkspur_glDeleteBuffers
#define glIsBuffer larkspur_glIsBuffer
#define glBindBuffer larkspur_glBindBuffer
// The indexed bindings feed uniform blocks, storage blocks and similar. glBindBufferRange offsets
// must be multiples of the matching alignment. With GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT at 256,
// blocks packed into one buffer start at 0, 256, 512 and so on.
#define glBindBufferBase larkspur_glBindBufferBase
#define glBindBufferRange larkspur_glBindBufferRange
// glBufferData reallocates the whole store, and a null data pointer leaves it uninitialised.
// glBufferSubData writes into the existing store and fails if offset + size passes its end.
#define glBufferData larkspur_glBufferData
#define glBufferSubData larkspur_glBufferSubData
#define glGetBufferSubData larkspur_glGetBufferSubData
#define glCopyBufferSubData larkspur_glCopyBufferSubData
// While a buffer is mapped, draws cannot use it. The pointer lasts until glUnmapBuffer, which
// returns GL_FALSE if the contents were lost; they must then be uploaded again.
#define glMapBuffer larkspur_glMapBuffer
#define glMapBufferRange larkspur_glMapBufferRange
// This is valid only on a range mapped with GL_MAP_FLUSH_EXPLICIT_BIT. Its offset is relative to
// the start of the mapped range, not of the buffer.
#define glFlushMappedBufferRange larkspur_glFlushMappedBufferRange
#define glUnmapBuffer larkspur_glUnmapBuffer
#define glGetBufferParameteriv larkspur_glGetBufferParameteriv
// A core profile has no default vertex array, so attribute setup and draws need a nonzero VAO
// bound. The VAO records the attribute layout plus the element buffer binding.
#define glGenVertexArrays larkspur_glGenVertexArrays
#define glDeleteVertexArrays larkspur_glDeleteVertexArrays
#define glIsVertexArray larkspur_glIsVertexArray
#define glBindVertexArray larkspur_glBindVertexArray
#define glEnableVertexAttribArray larkspur_glEnableVertexAttribArray
#define glDisableVertexAttribArray larkspur_glDisableVertexAttribArray
// The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at the time of the
// call, and the VAO keeps that pairing. glVertexAttribPointer converts the data to float,
// normalising integers when asked. glVertexAttribIPointer delivers integers unchanged to int or
// uint shader inputs.
#define glVertexAttribPointer larkspur_glVertexAttribPointer
#define glVertexAttribIPointer larkspur_glVertexAttribIPointer
// A divisor of 0 advances the attribute once per vertex, and n advances it once every n instances.
// With a divisor of 1, each instance of glDrawArraysInstanced reads the next element.
#define glVertexAttribDivisor larkspur_glVertexAttribDivisor
#define glGetVertexAttribiv larkspur_glGetVertexAttribiv
#define glGetVertexAttribPointerv larkspur_glGetVertexAttribPointerv
// This supplies the constant value an attribute reads while its array is disabled.
#define glVertexAttrib4f larkspur_glVertexAttrib4f
// Deleting a shader that is still attached to a program only marks it. It is removed once it is
// detached or its program is deleted.
#define glCreateShader larkspur_glCreateShader
#define glDeleteShader larkspur_glDeleteShader
#define glShaderSource larkspur_glShaderSource
// Compile failure shows only through glGetShaderiv(GL_COMPILE_STATUS) and glGetShaderInfoLog. The
// GL_INFO_LOG_LENGTH reported counts the terminating NUL.
#define glCompileShader larkspur_glCompileShader
#define glGetShaderiv larkspur_glGetShaderiv
#define glGetShaderInfoLog larkspur_glGetShaderInfoLog
#define glIsShader larkspur_glIsShader
#define glCreateProgram larkspur_glCreateProgram
#define glDeleteProgram larkspur_glDeleteProgram
#define glAttachShader larkspur_glAttachShader
#define glDetachShader larkspur_glDetachShader
// Success is read afterwards with glGetProgramiv(GL_LINK_STATUS), and the log with
// glGetProgramInfoLog. glValidateProgram instead checks the program against the current GL state.
#define glLinkProgram larkspur_glLinkProgram
#define glValidateProgram larkspur_glValidateProgram
#define glUseProgram larkspur_glUseProgram
#define glGetProgramiv larkspur_glGetProgramiv
#define glGetProgramInfoLog larkspur_glGetProgramInfoLog
#define glIsProgram larkspur_glIsProgram
#define glGetAttribLocation larkspur_glGetAttribLocation
// Attribute and fragment output bindings take effect at the next glLinkProgram, so they must come
// before it.
#define glBindAttribLocation larkspur_glBindAttribLocation
#define glBindFragDataLocation larkspur_glBindFragDataLocation
#define glGetActiveAttrib larkspur_glGetActiveAttrib
#define glGetActiveUniform larkspur_glGetActiveUniform
// This returns −1 for a name that is absent or optimised out. The glUniform* calls silently ignore
// location −1, so a misspelt uniform fails with no GL error.
#define glGetUniformLocation larkspur_glGetUniformLocation
#define glGetUniformBlockIndex larkspur_glGetUniformBlockIndex
// This connects a block index from glGetUniformBlockIndex to a binding point. That is the same
// index later passed to glBindBufferBase(GL_UNIFORM_BUFFER, ...).
#define glUniformBlockBinding larkspur_glUniformBlockBinding
#define glGetUniformfv larkspur_glGetUniformfv
#define glGetUniformiv larkspur_glGetUniformiv
// The table holds no glProgramUniform* forms. Every glUniform* here therefore writes to the
// program last made current with glUseProgram.
#define glUniform1f larkspur_glUniform1f
#define glUniform2f larkspur_glUniform2f
#define glUniform3f larkspur_glUniform3f
#define glUniform4f larkspur_glUniform4f
#define glUniform1i larkspur_glUniform1i
#define glUniform2i larkspur_glUniform2i
#define glUniform3i larkspur_glUniform3i
#define glUniform4i larkspur_glUniform4i
// Of the unsigned uniform setters, only the one-component forms are listed.
#define glUniform1ui larkspur_glUniform1ui
#define glUniform1uiv larkspur_glUniform1uiv
// Subroutine choices are not stored in the program. The array must cover every active subroutine
// uniform of the stage, and the selection is lost on each glUseProgram, so it has to be set again
// after every bind.
#define glUniformSubroutinesuiv larkspur_glUniformSubroutinesuiv
#define glUniform1fv larkspur_glUniform1fv
#define glUniform2fv larkspur_glUniform2fv
#define glUniform3fv larkspur_glUniform3fv
#define glUniform4fv larkspur_glUniform4fv
#define glUniform1iv larkspur_glUniform1iv
#define glUniform2iv larkspur_glUniform2iv
#define glUniform3iv larkspur_glUniform3iv
#define glUniform4iv larkspur_glUniform4iv
// With transpose GL_FALSE the values are read column by column. Element [col][row] of a 4×4 matrix
// therefore sits at index col × 4 + row.
#define glUniformMatrix2fv larkspur_glUniformMatrix2fv
#define glUniformMatrix3fv larkspur_glUniformMatrix3fv
#define glUniformMatrix4fv larkspur_glUniformMatrix4fv
// The counts are work groups, not invocations. For a 1920×1080 image with a 16×16 local size,
// 1920/16 = 120 and 1080/16 = 67.5, rounded up to 68. The shader then has to skip invocations that
// fall past the edge.
#define glDispatchCompute larkspur_glDispatchCompute
// Writes made through image or storage-buffer stores reach later commands only after a barrier
// carrying the bit for how they will be read. For example, GL_TEXTURE_FETCH_BARRIER_BIT is needed
// before sampling the result.
#define glMemoryBarrier larkspur_glMemoryBarrier
#define glBindImageTexture larkspur_glBindImageTexture
// glGenTextures only reserves names. A texture takes its target at its first glBindTexture and
// keeps it.
#define glGenTextures larkspur_glGenTextures
#define glDeleteTextures larkspur_glDeleteTextures
#define glIsTexture larkspur_glIsTexture
#define glBindTexture larkspur_glBindTexture
// This takes an enum, not a unit number: unit 3 is GL_TEXTURE0 + 3. The following glBindTexture
// binds to that unit.
#define glActiveTexture larkspur_glActiveTexture
#define glTexImage1D larkspur_glTexImage1D
#define glTexImage2D larkspur_glTexImage2D
#define glTexImage3D larkspur_glTexImage3D
#define glTexSubImage2D larkspur_glTexSubImage2D
#define glTexSubImage3D larkspur_glTexSubImage3D
// This allocates every level at once and makes the texture immutable. glTexImage* on it afterwards
// is an error, while glTexSubImage* still updates the contents.
#define glTexStorage2D larkspur_glTexStorage2D
#define glTexStorage3D larkspur_glTexStorage3D
#define glTexImage2DMultisample larkspur_glTexImage2DMultisample
// imageSize is the byte count of the compressed data, and it must match what the format and
// dimensions imply.
#define glCompressedTexImage2D larkspur_glCompressedTexImage2D
#define glCopyTexSubImage2D larkspur_glCopyTexSubImage2D
#define glTexParameteri larkspur_glTexParameteri
#define glTexParameterf larkspur_glTexParameterf
#define glTexParameteriv larkspur_glTexParameteriv
#define glTexParameterfv larkspur_glTexParameterfv
#define glGetTexParameteriv larkspur_glGetTexParameteriv
#define glGetTexParameterfv larkspur_glGetTexParameterfv
#define glGetTexLevelParameteriv larkspur_glGetTexLevelParameteriv
#define glGetTexImage larkspur_glGetTexImage
// This builds levels 1 and up from the base level, so the base image must be filled first.
#define glGenerateMipmap larkspur_glGenerateMipmap
// A sampler bound to a unit replaces the sampling parameters of whatever texture is on that unit.
// Binding 0 returns to the texture's own parameters.
#define glGenSamplers larkspur_glGenSamplers
#define glDeleteSamplers larkspur_glDeleteSamplers
#define glBindSampler larkspur_glBindSampler
#define glSamplerParameteri larkspur_glSamplerParameteri
#define glSamplerParameterf larkspur_glSamplerParameterf
// Framebuffer names work like buffer names, and binding 0 targets the default framebuffer of the
// window system.
#define glGenFramebuffers larkspur_glGenFramebuffers
#define glDeleteFramebuffers larkspur_glDeleteFramebuffers
#define glIsFramebuffer larkspur_glIsFramebuffer
#define glBindFramebuffer larkspur_glBindFramebuffer
#define glFramebufferTexture larkspur_glFramebufferTexture
#define glFramebufferTexture2D larkspur_glFramebufferTexture2D
#define glFramebufferTextureLayer larkspur_glFramebufferTextureLayer
#define glFramebufferRenderbuffer larkspur_glFramebufferRenderbuffer
// This checks the framebuffer bound to the given target. Any result other than
// GL_FRAMEBUFFER_COMPLETE means draws to that framebuffer fail.
#define glCheckFramebufferStatus larkspur_glCheckFramebufferStatus
// This copies from the GL_READ_FRAMEBUFFER binding to the GL_DRAW_FRAMEBUFFER binding. Depth or
// stencil blits need GL_NEAREST, and resolving a multisampled source needs source and destination
// rectangles of the same size.
#define glBlitFramebuffer larkspur_glBlitFramebuffer
#define glDrawBuffer larkspur_glDrawBuffer
// This maps fragment outputs to attachments: output i writes to the i-th entry.
// {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT2} sends output 1 to attachment 2.
#define glDrawBuffers larkspur_glDrawBuffers
#define glReadBuffer larkspur_glReadBuffer
// This leaves the named attachments undefined, which lets the driver skip storing their contents.
#define glInvalidateFramebuffer larkspur_glInvalidateFramebuffer
#define glGenRenderbuffers larkspur_glGenRenderbuffers
#define glDeleteRenderbuffers larkspur_glDeleteRenderbuffers
#define glBindRenderbuffer larkspur_glBindRenderbuffer
#define glRenderbufferStorage larkspur_glRenderbufferStorage
// The sample count must not exceed GL_MAX_SAMPLES.
#define glRenderbufferStorageMultisample larkspur_glRenderbufferStorageMultisample
// Non-indexed draws read count vertices starting at first, using the bound VAO and program.
#define glDrawArrays larkspur_glDrawArrays
// The last argument is a byte offset into the element buffer held by the VAO. Starting at index 6
// of GLuint indices means (void*)(6 * sizeof(GLuint)), which is 24.
#define glDrawElements larkspur_glDrawElements
#define glDrawArraysInstanced larkspur_glDrawArraysInstanced
#define glDrawElementsInstanced larkspur_glDrawElementsInstanced
// basevertex is added to every index before the fetch, so index 0 with basevertex 100 reads vertex
// 100. This lets several meshes share one vertex buffer, each with its own local indices.
#define glDrawElementsBaseVertex larkspur_glDrawElementsBaseVertex
#define glDrawRangeElements larkspur_glDrawRangeElements
// One call issues drawcount draws, taking parallel arrays of firsts (or byte offsets, for
// elements) and counts.
#define glMultiDrawArrays larkspur_glMultiDrawArrays
#define glMultiDrawElements larkspur_glMultiDrawElements
// The command is read from the buffer bound to GL_DRAW_INDIRECT_BUFFER at a byte offset. For
// arrays it is four 32-bit fields (16 bytes). For elements it is five fields (count,
// instanceCount, firstIndex, baseVertex, baseInstance), making 20 bytes.
#define glDrawArraysIndirect larkspur_glDrawArraysIndirect
#define glDrawElementsIndirect larkspur_glDrawElementsIndirect
// This is used only while GL_PRIMITIVE_RESTART is enabled. An index equal to this value ends the
// current strip or fan and starts a new one.
#define glPrimitiveRestartIndex larkspur_glPrimitiveRestartIndex
// Query results arrive late: reading GL_QUERY_RESULT blocks until the GPU is done. Polling
// GL_QUERY_RESULT_AVAILABLE first avoids that stall.
#define glGenQueries larkspur_glGenQueries
#define glDeleteQueries larkspur_glDeleteQueries
#define glBeginQuery larkspur_glBeginQuery
#define glEndQuery larkspur_glEndQuery
// With GL_TIMESTAMP it records the GPU time, in nanoseconds, once earlier commands finish. Two
// stamps read with glGetQueryObjectui64v give the time between them; stamps 3,500,000 apart are
// 3.5 ms apart.
#define glQueryCounter larkspur_glQueryCounter
#define glGetQueryiv larkspur_glGetQueryiv
#define glGetQueryObjectiv larkspur_glGetQueryObjectiv
#define glGetQueryObjectuiv larkspur_glGetQueryObjectuiv
#define glGetQueryObjecti64v larkspur_glGetQueryObjecti64v
#define glGetQueryObjectui64v larkspur_glGetQueryObjectui64v
// glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) marks a point in the command stream. The GLsync it
// returns stays allocated until glDeleteSync.
#define glFenceSync larkspur_glFenceSync
#define glDeleteSync larkspur_glDeleteSync
// This waits on the CPU with a timeout in nanoseconds. It returns GL_ALREADY_SIGNALED,
// GL_CONDITION_SATISFIED, GL_TIMEOUT_EXPIRED or GL_WAIT_FAILED. GL_SYNC_FLUSH_COMMANDS_BIT flushes
// first so that the fence gets submitted and can be reached.
#define glClientWaitSync larkspur_glClientWaitSync
// This makes the GPU wait instead and returns at once on the CPU. Its flags must be 0 and its
// timeout GL_TIMEOUT_IGNORED.
#define glWaitSync larkspur_glWaitSync
