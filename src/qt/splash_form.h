#pragma once
// The splash screen shown while the program starts: product name, version and
// platform.

#include <QWidget>

class QLabel;

namespace qdx {

class SplashForm : public QWidget {
  Q_OBJECT
 public:
  SplashForm(const QString& product, const QString& version, const QString& platform,
             QWidget* parent = nullptr);
  QString product() const;
  QString version() const;
  QString platform() const;

 private:
  QLabel *product_, *version_, *platform_;
};

// The platform the program runs on, as the splash screen names it.
QString platformText();

}  // namespace qdx
