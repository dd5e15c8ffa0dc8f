#pragma once

#include "Renderer.h"

#include <QString>

// The renderer over the helper program pagelift-render (engine/helper/): the
// drawing happens in a process of its own, so that a page that sends Poppler
// into endless work, takes a gigabyte or crashes costs that process and never
// the program, and nothing of it (threads, memory) stays in the program.
//
// - One helper per renderer at a time, serving one document: started (or
//   taken from the one kept ready, see keepHelperReady()) when a document is
//   preloaded, so that it opens the document and walks its page tree while
//   the caller lists the pages, or else at the first render. The password
//   reaches it over its standard input, never its command line or
//   environment. It writes no file: the JPEG comes back over the same pipe.
// - It is ended (SIGTERM, then SIGKILL after a short grace, and reaped) when a
//   render passes its deadline or is stopped, when another document comes,
//   on release() and when the renderer goes. A helper that ends on its own
//   (a crash, a kill from outside) while it draws fails the render in hand;
//   the next render starts a new one, as does a render that finds its helper
//   ended while it waited.
// - The program's side uses no thread and no signal handler: it waits on the
//   pipe with poll(), calling the caller's wait between looks.
// - A helper also ends when the program does, killed or not (it asks the
//   system for SIGKILL when its parent goes: strictly, when the thread that
//   started it ends, so a helper started on a worker thread ends with that
//   thread).
namespace engine {

// The helper program: ../libexec/pagelift/pagelift-render from the folder of the
// running program's own file, as installed (bin/ and libexec/ side by side)
// and as built (app/, tests/, bench/ beside libexec/). Nothing else, no
// environment variable, picks the program to run. Empty when the running
// program's file cannot be read.
QString renderHelperProgram();

// Keeps one helper started ahead, without a document, for the next document,
// from now until the process ends: opening a document then costs no start of
// a program (about 20 ms) and no first drawing (fonts, the JPEG writer). The
// helper kept is ended with the process.
void keepHelperReady();

// How many helpers have ended on their own (crashed, were killed from
// outside, or broke the protocol) while a render waited for them, in this
// process so far. The render in hand fails as any render does; the fuzz
// target counts these apart, as faults of the drawing.
int helpersEndedWhileDrawing();

} // namespace engine
