#include "platform/qt/QtDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "platform/qt/QtIcon.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtWindowFlags.h"

namespace horalux {
namespace {

// The size at which icon controls show their icon, whatever the template
// says, as the desktop's standard icon size.
constexpr int kIconSize = 32;

// The text as at most maxChars characters (code points, not bytes).
std::string FirstCharacters(const QString& text, int maxChars) {
  if (maxChars <= 0) return {};
  const QList<uint> characters = text.toUcs4();
  if (characters.size() <= maxChars) return text.toStdString();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), maxChars)
      .toStdString();
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // The base width is the font's average letter width, taken over the 52
  // letters of both cases and rounded to whole pixels: the width of lower
  // case alone or of one letter would make a template's text, laid out in
  // these units, too wide or too narrow for its controls in other fonts.
  static const QString letters =
      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const int width = metrics.horizontalAdvance(letters);
  return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits units) {
  // Each edge is scaled on its own and rounded to the nearest pixel, so that
  // controls that meet in dialog units meet in pixels.
  auto horizontal = [&](int v) { return static_cast<int>(std::lround(v * units.x / 4.0)); };
  auto vertical = [&](int v) { return static_cast<int>(std::lround(v * units.y / 8.0)); };
  const int left = horizontal(x);
  const int top = vertical(y);
  return QRect(left, top, horizontal(x + cx) - left, vertical(y + cy) - top);
}

// The dialog window: Escape and the close button ask the procedure.
class QtDialog::DialogWindow : public QDialog {
 public:
  DialogWindow(QtDialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  void reject() override { owner_.Cancel(); }

 private:
  QtDialog& owner_;
};

// Reports edit fields that lose the keyboard focus.
class QtDialog::FocusWatch : public QObject {
 public:
  explicit FocusWatch(QtDialog& owner) : owner_(owner) {}
  void Watch(QWidget* field, int id) {
    ids_[field] = id;
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const auto* focus = static_cast<QFocusEvent*>(event);
      const auto it = ids_.find(watched);
      // The field's own context menu takes the focus only for a moment.
      if (it != ids_.end() && focus->reason() != Qt::PopupFocusReason) {
        owner_.Notify(it->second, Notification::KillFocus);
      }
    }
    return false;
  }

 private:
  QtDialog& owner_;
  std::map<QObject*, int> ids_;
};

QtDialog::QtDialog(QWidget* parent, const DialogTemplate& dialog, DialogProcedure& procedure)
    : procedure_(procedure), focusWatch_(std::make_unique<FocusWatch>(*this)) {
  Build(dialog, parent);
}

QtDialog::~QtDialog() {
  // The parent may have taken the dialog with it already.
  delete dialog_.data();
}

void QtDialog::Build(const DialogTemplate& dialog, QWidget* parent) {
  dialog_ = new DialogWindow(*this, parent);
  dialog_->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  dialog_->setWindowTitle(QString::fromStdString(dialog.caption));
  dialog_->setSizeGripEnabled(false);
  const DialogBaseUnits units = BaseUnitsOf(dialog_->font());

  QButtonGroup* group = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = MakeControl(control, group);
    controls_.push_back(widget);
    if (control.id >= 0) byId_.emplace(control.id, widget);
    const QRect place = DialogUnitsToPixels(control.x, control.y, control.cx, control.cy, units);
    widget->setGeometry(control.kind == ControlKind::Icon
                            ? QRect(place.topLeft(), QSize(kIconSize, kIconSize))
                            : place);
  }

  LinkLabels(dialog);

  const QRect frame = DialogUnitsToPixels(dialog.x, dialog.y, dialog.cx, dialog.cy, units);
  dialog_->setFixedSize(frame.size());
  // The template places the dialog relative to its parent's client area, or
  // to the screen's work area when it has none.
  QPoint origin;
  if (parent) {
    origin = parent->mapToGlobal(QPoint(0, 0));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    origin = screen->availableGeometry().topLeft();
  }
  dialog_->move(origin + frame.topLeft());
}

// Each text that names a field becomes the field's label: a screen reader
// reads it as the field's name, and the field as labelled by it.
void QtDialog::LinkLabels(const DialogTemplate& dialog) {
  for (std::size_t i = 0; i < dialog.controls.size() && i < controls_.size(); ++i) {
    const ControlTemplate& control = dialog.controls[i];
    if (control.labelFor < 0) continue;
    auto* label = qobject_cast<QLabel*>(controls_[i]);
    const auto field = byId_.find(control.labelFor);
    if (label && field != byId_.end()) label->setBuddy(field->second);
  }
}

namespace {

// The controls that take no input: texts, icons and shading.
QWidget* MakePassiveControl(const ControlTemplate& control, QWidget* parent) {
  switch (control.kind) {
    case ControlKind::StaticText: {
      auto* label = new QLabel(QString::fromStdString(control.text), parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // A text wraps only where its control has room for more than one
      // line: wrapped in a control one line high, the words after the break
      // would vanish.
      label->setWordWrap(control.cy >= 16);
      return label;
    }
    case ControlKind::Icon: {
      auto* label = new QLabel(parent);
      label->setPixmap(LoadIconResource(control.text, kIconSize, label->devicePixelRatioF()));
      label->setAlignment(Qt::AlignCenter);
      return label;
    }
    case ControlKind::ShadeFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      // Shading lies under the controls it frames and lets clicks through.
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      frame->lower();
      return frame;
    }
    case ControlKind::ShadeLine: {
      auto* line = new QFrame(parent);
      line->setFrameStyle((control.cx >= control.cy ? QFrame::HLine : QFrame::VLine) |
                          QFrame::Sunken);
      // Shading lies under the controls it frames and lets clicks through.
      line->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->lower();
      return line;
    }
    default:
      break;
  }
  return new QWidget(parent);
}

}  // namespace

QWidget* QtDialog::MakeControl(const ControlTemplate& control, QButtonGroup*& group) {
  const QString text = QString::fromStdString(control.text);
  // A control that starts a group ends the radio group before it.
  if (control.group) group = nullptr;
  const Qt::FocusPolicy focus = control.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
  const int id = control.id;
  switch (control.kind) {
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(dialog_);
      edit->setFocusPolicy(focus);
      focusWatch_->Watch(edit, id);
      return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* button = new QPushButton(text, dialog_);
      // The button with the focus takes Enter for as long as it has it, as
      // does the default button otherwise.
      button->setAutoDefault(true);
      button->setDefault(control.kind == ControlKind::DefPushButton);
      button->setFocusPolicy(focus);
      QObject::connect(button, &QPushButton::clicked, dialog_,
                       [this, id] { Notify(id, Notification::Clicked); });
      return button;
    }
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, dialog_);
      // Exclusive within its group (the button group decides, not the
      // parent); a checkable button that is not auto-exclusive is what
      // accessibility takes for a check box, so it must stay on.
      radio->setAutoExclusive(true);
      if (!group) {
        group = new QButtonGroup(dialog_);
        group->setExclusive(true);
      }
      group->addButton(radio);
      radio->setFocusPolicy(focus);
      QObject::connect(radio, &QRadioButton::clicked, dialog_,
                       [this, id] { Notify(id, Notification::Clicked); });
      return radio;
    }
    case ControlKind::StaticText:
    case ControlKind::Icon:
    case ControlKind::ShadeFrame:
    case ControlKind::ShadeLine:
      return MakePassiveControl(control, dialog_);
  }
  return new QWidget(dialog_);
}

int QtDialog::Run() {
  procedure_.Setup(*this);
  if (ended_ || !dialog_) return result_;
  running_ = true;
  dialog_->exec();
  running_ = false;
  return ended_ ? result_ : IDCANCEL;
}

QWidget* QtDialog::Control(int id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second.data();
}

std::vector<QWidget*> QtDialog::Controls() const {
  std::vector<QWidget*> widgets;
  for (const auto& widget : controls_) widgets.push_back(widget.data());
  return widgets;
}

void QtDialog::SetItemText(int id, const std::string& text) {
  const QString value = QString::fromStdString(text);
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
  }
}

std::string QtDialog::ItemText(int id, int maxChars) const {
  QWidget* widget = Control(id);
  if (const auto* edit = qobject_cast<QLineEdit*>(widget))
    return FirstCharacters(edit->text(), maxChars);
  if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return FirstCharacters(button->text(), maxChars);
  }
  if (const auto* label = qobject_cast<QLabel*>(widget))
    return FirstCharacters(label->text(), maxChars);
  return {};
}

void QtDialog::CheckButton(int id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  if (!button || !button->isCheckable()) return;
  QButtonGroup* group = button->group();
  // An exclusive group keeps one button checked; to clear the last one it
  // is made inclusive for the moment.
  if (!checked && group && group->exclusive()) {
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
  } else {
    button->setChecked(checked);
  }
}

bool QtDialog::IsButtonChecked(int id) const {
  const auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button && button->isChecked();
}

void QtDialog::EnableItem(int id, bool enabled) {
  if (QWidget* widget = Control(id)) widget->setEnabled(enabled);
}

void QtDialog::SetFocusItem(int id) {
  if (QWidget* widget = Control(id)) widget->setFocus(Qt::OtherFocusReason);
}

void QtDialog::SelectItemText(int id) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->selectAll();
}

void QtDialog::SetTopmost() {
  topmost_ = true;
  if (dialog_) SetStaysOnTop(dialog_, true);
}

int QtDialog::MessageBox(const std::string& text, const std::string& caption,
                         MessageBoxStyle style) {
  return RunMessageBox(dialog_, text, caption, style, topmost_);
}

void QtDialog::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  if (running_ && dialog_) dialog_->done(result);
}

void QtDialog::Cancel() { Notify(IDCANCEL, Notification::Clicked); }

void QtDialog::Notify(int id, Notification notification) {
  // Nothing reaches the procedure once the dialog has ended: closing it
  // moves the focus away from its fields.
  if (ended_) return;
  procedure_.Command(*this, id, notification);
}

int RunDialog(QWidget* parent, const DialogTemplate& dialog, DialogProcedure& procedure) {
  QtDialog running(parent, dialog, procedure);
  return running.Run();
}

}  // namespace horalux
