#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QPoint;
class QWidget;
class WeekNamesPicture;

// The context menu of the Week tab's names column, built anew each time it opens from the
// sections added to it, so that commands of different kinds share one menu. A right-click on
// a name opens it for that row, one on a watched control around the names for no row; the
// menu key or Shift+F10 on a watched control opens it for
// the row keyboardRow gives. The grid has no menu: its presses move the cell editor whatever
// the button.
class WeekNamesMenu : public QObject {
    Q_OBJECT
public:
    // Adds the actions of one section to a menu for a row (-1: below the last name).
    using Section = std::function<void(QMenu& menu, int row)>;

    WeekNamesMenu(WeekNamesPicture* names, std::function<int()> keyboardRow, QObject* parent);

    // Sections follow each other in the order added, a separator between them.
    void addSection(Section section);
    // A right-click on widget, which holds the names column, opens the menu for the name
    // under the pointer, or for no row.
    void watchPointer(QWidget* widget);
    // The menu key and Shift+F10 on widget open the menu.
    void watchKeys(QWidget* widget);
    // The menu for a row with every section's actions, not shown; null when it has none.
    QMenu* build(int row);
    // Opens the menu for row at a position in the names column's coordinates.
    void popUp(int row, const QPoint& namesPos);
    // The menu open now, or null.
    QMenu* openMenu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popUpForKeyboard();

    WeekNamesPicture* names_;
    std::function<int()> keyboardRow_;
    QVector<Section> sections_;
    QVector<QWidget*> watched_;
    QPointer<QMenu> menu_;
};
