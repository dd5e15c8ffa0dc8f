#include "PdfEngine.h"

struct PdfEngine::Impl {};

PdfEngine::PdfEngine() : d(std::make_unique<Impl>()) {}
PdfEngine::~PdfEngine() = default;

void PdfEngine::OpenDocument(const QString&, const QString&) { throw PdfError("not implemented"); }
int PdfEngine::CountPages() const { throw PdfError("not implemented"); }
void PdfEngine::GoToPage(int) { throw PdfError("not implemented"); }
void PdfEngine::RenderPage(int, int, int, const QString&) { throw PdfError("not implemented"); }
void PdfEngine::CopyPagesToFile(const QString&, const QString&, const QString&, const QString&) {
    throw PdfError("not implemented");
}
int PdfEngine::QueryDocumentInfo(int) const { return 0; }
void PdfEngine::RewriteFile(const QString&, const QString&, const QString&) {
    throw PdfError("not implemented");
}
void PdfEngine::setRenderTimeout(int) {}
int PdfEngine::parseCount() const { return 0; }
