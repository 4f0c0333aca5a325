#pragma once

class PrivacyModel;
class QWidget;

// The contents of the Privacy screen's six tabs, built from the model as it is
// now; their controls call the model. The screen builds the shown tab again
// whenever what it shows changes.
namespace PrivacyTabs {

QWidget* browsers(PrivacyModel& model);
QWidget* extensions(PrivacyModel& model);
QWidget* recent(PrivacyModel& model);
QWidget* wifi(PrivacyModel& model);
QWidget* permissions(PrivacyModel& model);
// The clipboard, shell history and thumbnail cache cards; their confirmations open
// over `host`.
QWidget* extras(PrivacyModel& model, QWidget* host);

} // namespace PrivacyTabs
