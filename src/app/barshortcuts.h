#pragma once

class QPushButton;
class QWidget;

// The window's keys for the bar: Ctrl+S saves while Save is shown and enabled, Ctrl+P prints
// while Print is shown (the Reports tab). Each acts as a click on its button would.
void InstallBarShortcuts(QWidget* window, QPushButton* save, QPushButton* print);
