/*
 * Lays out a modal-style box in its constructor: icon, text and one default button in a single
 * row, with the button ending the dialog through accept().
 */
#include "app/widgets/about_dlg.h"

#include "app/shell_texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kAboutCaption));
  auto* icon = new QLabel(this);
  icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  auto* text = new QLabel(QString::fromUtf8(kAboutText), this);
  auto* back = new QPushButton(QString::fromUtf8(kAboutButton), this);
  back->setDefault(true);
  connect(back, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text, 1);
  row->addWidget(back, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  // Comes after the row is in the layout, because sizeHint() is computed from the layout's
  // contents.
  setFixedSize(sizeHint());
}

}  // namespace tavrix
