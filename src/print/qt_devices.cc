/*
 * Qt implementation of PrintDevices. Three PageOutput kinds draw a run's pages: into a PDF held in
 * memory and saved at the end, onto a printer (with or without Qt's print dialog), or into a
 * preview dialog that repaints stored page snapshots whenever asked. All of them draw through
 * PaintPage, which scales the template's page to fit the device rectangle, centred. QtPrintDevices
 * creates a QApplication when the process has none, drawing offscreen when there is no display,
 * and keeps in Impl the single preview window with the printer, template copy and pages it paints
 * from, which outlive the run that made them.
 */
#include "print/qt_devices.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_write.h"
#include "platform/text.h"
#include "print/qt_translations.h"
#include "texts.h"

namespace z7 {
namespace {

// Turns a device's dots per inch into dots per template unit in PaintPage's font scaling.
constexpr double kMillimetresPerInch = 25.4;
constexpr int kPdfResolution = 600;  // dots per inch of the PDF's coordinates

QString FromCp932(std::string_view cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

// What one page shows, kept so that a preview can paint its pages again whenever it needs to.
struct PageSnapshot {
  // texts and font_sizes are indexed like layout.texts; visible[n - 1] holds layer n.
  std::vector<std::string> texts;
  std::vector<double> font_sizes;
  std::array<bool, kReportLayers> visible{};
};

// Copies each object's text and size and every layer's visibility as they stand, so later changes
// to the report leave this page as it was.
PageSnapshot SnapshotOf(const Report& report) {
  PageSnapshot page;
  size_t objects = report.layout().texts.size();
  page.texts.reserve(objects);
  page.font_sizes.reserve(objects);
  for (size_t i = 0; i < objects; ++i) {
    page.texts.push_back(report.Text(static_cast<int>(i)));
    page.font_sizes.push_back(report.FontSize(static_cast<int>(i)));
  }
  for (int layer = 1; layer <= kReportLayers; ++layer) {
    page.visible[layer - 1] = report.LayerVisible(layer);
  }
  return page;
}

QPageSize PageSizeOf(const ReportTemplate& layout) {
  // Any other paper name, an empty one included, gives A4; B4 and B5 are the JIS sizes.
  if (layout.paper == "A3") return QPageSize(QPageSize::A3);
  if (layout.paper == "B4") return QPageSize(QPageSize::JisB4);
  if (layout.paper == "B5") return QPageSize(QPageSize::JisB5);
  return QPageSize(QPageSize::A4);
}

QPageLayout::Orientation OrientationOf(const ReportTemplate& layout) {
  return layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::kCenter:
      return Qt::AlignHCenter;
    case TextAlign::kRight:
      return Qt::AlignRight;
    case TextAlign::kLeft:
      break;
  }
  return Qt::AlignLeft;
}

// Draws a page into `target` (device pixels), the template's page scaled to fit and centred.
void PaintPage(QPainter& painter, const ReportTemplate& layout, const PageSnapshot& page,
               const QRectF& target) {
  // The smaller ratio keeps the page's proportions; the spare width or height is split evenly on
  // both sides of the origin.
  double scale = std::min(target.width() / layout.page_width, target.height() / layout.page_height);
  QPointF origin(target.x() + (target.width() - layout.page_width * scale) / 2,
                 target.y() + (target.height() - layout.page_height * scale) / 2);
  // A point size as the device draws it at this scale (1.0 when the page fills the device).
  double dpi = painter.device()->logicalDpiY();
  // Example: a 210-wide page on a 4960-pixel-wide page rectangle at 600 dpi gives scale 23.62, and
  // 600 / 25.4 is also 23.62, so font_fit is 1.0 and sizes are drawn as given.
  double font_fit = scale / (dpi / kMillimetresPerInch);
  auto at = [&](double x, double y) { return origin + QPointF(x * scale, y * scale); };

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const TemplateRule& rule : layout.rules) {
    // A rule or text on a hidden layer is skipped; an empty text is never drawn.
    if (!page.visible[rule.layer - 1]) continue;
    painter.setPen(QPen(Qt::black, rule.width * scale));
    painter.drawLine(QLineF(at(rule.x1, rule.y1), at(rule.x2, rule.y2)));
  }
  painter.setPen(Qt::black);
  QFont font(QString::fromStdString(layout.font_family));
  for (size_t i = 0; i < layout.texts.size(); ++i) {
    const TemplateText& text = layout.texts[i];
    if (page.texts[i].empty() || !page.visible[text.layer - 1]) continue;
    font.setPointSizeF(page.font_sizes[i] * font_fit);
    painter.setFont(font);
    QRectF box(at(text.x, text.y), QSizeF(text.width * scale, text.height * scale));
    // Each text stays on one line, vertically centred in its box, aligned horizontally as the
    // template says.
    painter.drawText(box, AlignmentOf(text.align) | Qt::AlignVCenter | Qt::TextSingleLine,
                     FromCp932(page.texts[i]));
  }
  // save and restore give the painter back with the caller's pen, font and hints.
  painter.restore();
}

PrintStatus Failure(std::string detail) {
  return PrintStatus::Failed(PrintError::kFailed, std::move(detail));
}

// Pages drawn into a PDF held in memory, saved whole (through a temporary name) at the end.
class PdfOutput : public PageOutput {
 public:
  explicit PdfOutput(std::string path) : path_(std::move(path)) {}

  PrintStatus Begin(const ReportTemplate& layout) override {
    // Nothing touches the disk until End saves the buffer after a successful run.
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setResolution(kPdfResolution);
    writer_->setPageLayout(
        QPageLayout(PageSizeOf(layout), OrientationOf(layout), QMarginsF(0, 0, 0, 0)));
    writer_->setTitle(FromCp932(texts::kPrintJobName));
    writer_->setCreator("z7");
    // Only the address is kept, so the template passed to Begin must outlive every AddPage.
    layout_ = &layout;
    if (!painter_.begin(writer_.get())) return Failure("cannot draw into a PDF");
    return {};
  }

  PrintStatus AddPage(const Report& report) override {
    // The writer starts with one page, so a new page is opened only from the second page on.
    if (pages_ > 0 && !writer_->newPage()) return Failure("cannot start PDF page " + Next());
    // Margins are zero, so the full page rectangle is drawn on.
    QRectF full = writer_->pageLayout().fullRectPixels(kPdfResolution);
    PaintPage(painter_, *layout_, SnapshotOf(report), QRectF(QPointF(0, 0), full.size()));
    ++pages_;
    return {};
  }

  PrintStatus End(bool success) override {
    if (painter_.isActive()) painter_.end();
    // After a failed run nothing is written and the buffer is discarded.
    if (!success) return {};
    // A run that produced no pages is a failure rather than an empty PDF.
    if (pages_ == 0) return Failure("no page to write into " + path_);
    std::string reason;
    if (!SaveFileReplacing(path_,
                           std::string_view(buffer_.data().constData(),
                                            static_cast<size_t>(buffer_.data().size())),
                           reason)) {
      return Failure(reason);
    }
    return {};
  }

 private:
  std::string Next() const { return std::to_string(pages_ + 1); }

  std::string path_;
  QBuffer buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  const ReportTemplate* layout_ = nullptr;
  int pages_ = 0;
};

// The fixed set-up of the sheets' print jobs: the template's paper and orientation, the whole
// page scaled to the printable area, the tool's job name.
void FixedSetUp(QPrinter& printer, const ReportTemplate& layout) {
  printer.setDocName(FromCp932(texts::kPrintJobName));
  printer.setPageSize(PageSizeOf(layout));
  printer.setPageOrientation(OrientationOf(layout));
  printer.setFullPage(false);
}

class PrinterOutput : public PageOutput {
 public:
  PrinterOutput(std::string name, bool dialog) : name_(std::move(name)), dialog_(dialog) {}

  PrintStatus Begin(const ReportTemplate& layout) override {
    // An empty name means the system's default printer.
    QPrinterInfo info = name_.empty() ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(QString::fromStdString(name_));
    if (info.isNull()) {
      return Failure(name_.empty() ? "there is no default printer"
                                   : "there is no printer named " + name_);
    }
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    layout_ = &layout;
    // The template's paper and orientation are preset in the dialog, and the user's choices then
    // stand; the job name is set only once the dialog is accepted.
    if (dialog_) {
      printer_->setPageSize(PageSizeOf(layout));
      printer_->setPageOrientation(OrientationOf(layout));
      QPrintDialog dialog(printer_.get());
      if (dialog.exec() != QDialog::Accepted) {
        // MessageOf gives no message for kDialogCancelled, so the user sees nothing further.
        return PrintStatus::Failed(PrintError::kDialogCancelled, "the print dialog was cancelled");
      }
      printer_->setDocName(FromCp932(texts::kPrintJobName));
    } else {
      FixedSetUp(*printer_, layout);
    }
    if (!painter_.begin(printer_.get())) {
      return Failure("cannot open the printer " + printer_->printerName().toStdString());
    }
    return {};
  }

  PrintStatus AddPage(const Report& report) override {
    // The Aborted state is checked before each page, so a job cancelled mid-run stops with
    // kCancelled.
    if (printer_->printerState() == QPrinter::Aborted) {
      return PrintStatus::Failed(PrintError::kCancelled, "the print job was cancelled");
    }
    if (pages_ > 0 && !printer_->newPage()) {
      return Failure("the printer refused page " + std::to_string(pages_ + 1));
    }
    // With setFullPage(false) the paint rectangle is the printable area, which the page is scaled
    // into.
    QRectF area = printer_->pageLayout().paintRectPixels(printer_->resolution());
    PaintPage(painter_, *layout_, SnapshotOf(report), QRectF(QPointF(0, 0), area.size()));
    ++pages_;
    return {};
  }

  PrintStatus End(bool success) override {
    // An inactive painter means Begin failed before painting began, so there is nothing to end or
    // abort.
    if (!painter_.isActive()) return {};
    // The abort comes before end so that a failed run's pages are not sent to the printer.
    if (!success) printer_->abort();
    painter_.end();
    if (success && printer_->printerState() == QPrinter::Error) {
      return Failure("the printer reported an error");
    }
    return {};
  }

 private:
  std::string name_;
  bool dialog_;
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  const ReportTemplate* layout_ = nullptr;
  int pages_ = 0;
};

}  // namespace

// Holds what lives across runs. preview is a QPointer, so it turns null when the dialog deletes
// itself on close.
struct QtPrintDevices::Impl {
  std::unique_ptr<QApplication> application;  // when the process had none
  QPointer<QPrintPreviewDialog> preview;
  std::unique_ptr<QPrinter> preview_printer;
  std::unique_ptr<ReportTemplate> preview_layout;
  std::vector<PageSnapshot> preview_pages;
};

namespace {

// Pages collected for a preview window, which is shown at the end of a successful run and then
// paints them whenever it needs to.
class PreviewOutput : public PageOutput {
 public:
  explicit PreviewOutput(QtPrintDevices::Impl& impl) : impl_(impl) {}

  PrintStatus Begin(const ReportTemplate& layout) override {
    // An earlier preview dialog is deleted before its printer and pages are replaced below, since
    // it paints from them.
    if (!impl_.preview.isNull()) delete impl_.preview.data();  // one left hidden
    impl_.preview_layout = std::make_unique<ReportTemplate>(layout);
    impl_.preview_pages.clear();
    impl_.preview_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FixedSetUp(*impl_.preview_printer, layout);
    auto* dialog = new QPrintPreviewDialog(impl_.preview_printer.get());
    // Closing the window deletes the dialog, and PreviewOpen and End see that through the
    // QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->setWindowTitle(FromCp932(texts::kPreviewCaption));
    QtPrintDevices::Impl* impl = &impl_;
    // The handler reads impl->preview_pages at every repaint, so it paints whatever pages Impl
    // holds at that moment.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, [impl](QPrinter* printer) {
      QPainter painter(printer);
      QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
      for (size_t i = 0; i < impl->preview_pages.size(); ++i) {
        // The printer starts on a page, so a new page is opened only between pages.
        if (i > 0) printer->newPage();
        PaintPage(painter, *impl->preview_layout, impl->preview_pages[i],
                  QRectF(QPointF(0, 0), area.size()));
      }
    });
    impl_.preview = dialog;
    return {};
  }

  PrintStatus AddPage(const Report& report) override {
    impl_.preview_pages.push_back(SnapshotOf(report));
    return {};
  }

  PrintStatus End(bool success) override {
    // A null preview here means the dialog was destroyed during the run, which is reported as a
    // cancellation.
    if (impl_.preview.isNull()) {
      return PrintStatus::Failed(PrintError::kCancelled, "the preview was closed");
    }
    if (!success) {
      // After a failed run the dialog, never shown, is deleted along with the collected pages.
      delete impl_.preview.data();
      impl_.preview_pages.clear();
      return {};
    }
    // The dialog is modeless and stays on screen after Run returns.
    impl_.preview->show();
    return {};
  }

 private:
  QtPrintDevices::Impl& impl_;
};

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable counts as a display only when it is set and non-empty.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

bool PlatformChosen() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && *platform != '\0';
}

}  // namespace

bool ScreenAvailableFor(PrintMode mode, std::string& reason) {
  // Only the preview and the print dialog need a window; a non-empty QT_QPA_PLATFORM is taken as
  // the user's choice of platform.
  if (mode != PrintMode::kPreview && mode != PrintMode::kPrintDialog) return true;
  if (HasDisplay() || PlatformChosen()) return true;
  reason = "a window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

QtPrintDevices::QtPrintDevices() : impl_(std::make_unique<Impl>()) {
  // An existing application is used as it is, with no platform, message handler or translations
  // set here.
  if (QCoreApplication::instance() != nullptr) return;
  // Files and printers need no screen: without one, Qt draws offscreen.
  if (!HasDisplay() && !PlatformChosen()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's note that it picked a runtime folder itself is no concern of a data sheet's user.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only the QStandardPaths warnings are dropped; every other message goes to stderr.
    if (type == QtWarningMsg && message.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  });
  // QApplication keeps references to argc and argv for its whole life, so they are static.
  static int argc = 1;
  static char name[] = "z7";
  static char* argv[] = {name, nullptr};
  impl_->application = std::make_unique<QApplication>(argc, argv);
  // The print dialog and the preview are Qt's: in Japanese. Without the translations they show
  // English, which a PDF or a printer never shows, so nothing is said here; the desktop
  // application names the missing file at its start.
  std::string ignored;
  // The result is ignored: without the translations, Qt's dialogs show English.
  LoadQtJapanese(ignored);
}

QtPrintDevices::~QtPrintDevices() {
  // The preview is closed before its printer is released, since the dialog paints through that
  // printer; the application goes with impl_ afterwards.
  ClosePreview();
  impl_->preview_printer.reset();
}

std::unique_ptr<PageOutput> QtPrintDevices::Open(PrintMode mode, const PrintTarget& target) {
  switch (mode) {
    case PrintMode::kPdf:
      return std::make_unique<PdfOutput>(target.pdf_path);
    case PrintMode::kPrinter:
    case PrintMode::kPrintDialog:
      return std::make_unique<PrinterOutput>(target.printer_name, mode == PrintMode::kPrintDialog);
    case PrintMode::kPreview:
      return std::make_unique<PreviewOutput>(*impl_);
  }
  // Reached only for a value outside PrintMode.
  return nullptr;
}

bool QtPrintDevices::PreviewOpen() const {
  // A preview counts only while visible, so a hidden one built by a run still going does not
  // block.
  return !impl_->preview.isNull() && impl_->preview->isVisible();
}

void QtPrintDevices::WaitForPreview() {
  if (!PreviewOpen()) return;
  QEventLoop loop;
  // The local event loop runs until the dialog is destroyed, which closing the window brings
  // about.
  QObject::connect(impl_->preview.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
}

void QtPrintDevices::ClosePreview() {
  if (!impl_->preview.isNull()) delete impl_->preview.data();
  impl_->preview_pages.clear();
}

int QtPrintDevices::PreviewPages() const {
  // 0 whenever no preview is on screen, even if pages are still held.
  return PreviewOpen() ? static_cast<int>(impl_->preview_pages.size()) : 0;
}

}  // namespace z7
