/*
 * Builds the frameless splash window: a raised, boxed frame holding three centred plain-text
 * labels. The product name is set in a larger bold font above the version and platform lines.
 * platformText supplies the platform line, and the getters read the labels back.
 */
#include "qt/splash_form.h"

#include <QFrame>
#include <QLabel>
#include <QSysInfo>
#include <QVBoxLayout>

namespace qdx {

QString platformText() {
  return QStringLiteral("%1 (%2), Qt %3")
      .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(), QString::fromLatin1(qVersion()));
}

SplashForm::SplashForm(const QString& product, const QString& version, const QString& platform,
                       QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmSplash");
  // Showing the splash does not take focus from other windows.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Raised);
  frame->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* lay = new QVBoxLayout(frame);
  lay->setContentsMargins(40, 30, 40, 30);
  lay->setSpacing(12);
  product_ = new QLabel(product, frame);
  QFont f = product_->font();
  // The product name is 2.4 times the label's default size; 9 points become 21.6.
  f.setPointSizeF(f.pointSizeF() * 2.4);
  f.setBold(true);
  product_->setFont(f);
  version_ = new QLabel(version, frame);
  platform_ = new QLabel(platform, frame);
  for (QLabel* l : {product_, version_, platform_}) {
    // Plain text, so any markup characters in the names show literally.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    lay->addWidget(l);
  }
  // Fits the window to its labels, since it has no parent layout to size it.
  adjustSize();
}

QString SplashForm::product() const { return product_->text(); }
QString SplashForm::version() const { return version_->text(); }
QString SplashForm::platform() const { return platform_->text(); }

}  // namespace qdx
