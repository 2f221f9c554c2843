/*
 * Small helpers that every dialog uses. They name controls "id" plus the resource number, build
 * buttons from CP932 captions with autoDefault off, give a group of buttons one common size and
 * supply the window icon.
 */
#include "gui/gui_context.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "gui/qt_text.h"

namespace z7::gui {

QString ControlName(int id) { return QStringLiteral("id%1").arg(id); }

QPushButton* MakeButton(std::string_view caption, int id, QWidget* parent) {
  auto* button = new QPushButton(FromCp932(caption), parent);
  button->setObjectName(ControlName(id));
  button->setAutoDefault(false);
  return button;
}

// Worked example: with hints of 80x24 and 120x40 and a 16-pixel font line, every button gets at
// least 136 pixels of width (120+16) and 48 of height (40+8).
void EvenHeights(const std::vector<QPushButton*>& buttons) {
  int tallest = 0;
  int widest = 0;
  for (QPushButton* button : buttons) {
    tallest = std::max(tallest, button->sizeHint().height());
    widest = std::max(widest, button->sizeHint().width());
  }
  int room = buttons.empty() ? 0 : buttons.front()->fontMetrics().height();
  for (QPushButton* button : buttons) {
    button->setMinimumHeight(tallest + room / 2);
    button->setMinimumWidth(widest + room);
  }
}

// The theme icon is used when one exists. Only without it is a 64-pixel rounded square with the
// text Z7 painted.
QIcon ToolIcon() {
  QIcon installed = QIcon::fromTheme(QStringLiteral("z7"));
  if (!installed.isNull()) return installed;
  constexpr int kSide = 64;
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1f, 0x5f, 0x9f));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(4, 4, kSide - 8, kSide - 8, 10, 10);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(28);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Z7"));
  return QIcon(pixmap);
}

}  // namespace z7::gui
