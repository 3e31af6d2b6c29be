#pragma once

class QWidget;

// Shows the About box modally, centred over owner.
void ShowAbout(QWidget* owner);
