#pragma once

#include "core/editstate.h"
#include "core/employee.h"
#include "core/rowedit.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>
#include <optional>

class MaskedEdit;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollBar;
class QTime;
class QUndoStack;
class QWidget;
class ShiftMap;
struct DisplaySettings;
class GridPicture;

// Colours of the grids.
inline const QColor WorkedColour(0, 0, 127);
inline const QColor InvalidRowColour(255, 0, 0);
inline const QColor HourLabelColour(192, 192, 192);
inline const QColor HalfHourLineColour(63, 63, 63);

// What a grid works on, given by its tab: its map and edit state, its geometry and zoom
// variables, the rows it draws bars for, and whether it can be edited now.
struct ShiftGridBinding {
    ShiftMap& map;
    EditState& editState;
    int& quarterTwips;
    int& hoursShown;
    int& cellsPerHour;
    const int& rowTwips;
    const int& barRows;
    std::function<bool()> editable;
    // The Day grid's rows are the listed employees, whose edited rows it marks and whose list
    // selection it keeps.
    const QVector<EmployeeRecord>* employees = nullptr;
    QVector<bool>* rowChanged = nullptr;
    int* listIndex = nullptr;
    // The view's undo stack, which the grid's edits go on.
    QUndoStack* undoStack = nullptr;
};

// The drag state of mouse painting.
struct PaintDrag {
    bool Painting = false;
    bool PaintAdd = true;
    quint32 PaintColour = 0; // the colour being painted, as a QRgb value
    int DragRow = 0;
    int DragAnchor = 0;
    int DragEnd = 0;
    int MapAnchor = 0;
    int MapExtent = 0;
    // The row a third shift was painted on, shown in red while the grid is locked for it.
    int InvalidRow = 0;
};

// One shift grid with everything around it: the container and the drawn grid, the hour
// labels, the horizontal scroll bar, the zoom combo on the bar, mouse painting and the four
// shift time fields. The Template grid and the Day grid are two instances of it; the binding
// gives it its map, geometry variables and edit state, the kind its layout and controls.
class ShiftGrid : public QObject {
    Q_OBJECT
public:
    enum Kind { Template, Day };

    // Creates the grid's controls on the tab's canvas (tab-control coordinates); zoom is the
    // bar's zoom combo of this grid.
    ShiftGrid(DisplaySettings& display, Kind kind, ShiftGridBinding binding, QWidget* canvas,
              QComboBox* zoom);
    // Tells whether the grid's tab is the one shown; a field left while it is not shown is
    // being left by a tab switch.
    void SetShownTest(std::function<bool()> test);

    Kind kind() const { return kind_; }
    // The drag state of the grid's mouse painting.
    const PaintDrag& drag() const { return drag_; }

    // Start-up: sizes the grid picture (width 17280 twips, scale 96 across by the row count)
    // and creates hour labels 1..23 as hidden copies of label 0.
    void StartUp();
    // Day grid: the number of rows drawn and their height follow the listed employees.
    void SetRowCount(int rows);
    int RowCount() const;

    // Hour labels from the scroll bar's current value; sets the scroll bar's maximum.
    void LayoutHourLabels();
    // Clear, every row's bars, the invalid row in red when the edit state is ShiftLimitError,
    // and the grid lines.
    void Redraw();
    // Clear the picture and draw only the grid lines.
    void ClearToGridLines();
    // The grid lines over what is shown; the picture is drawn from the map, so this only
    // repaints it.
    void DrawGridLines();
    void SetScrollValue(int firstHour);
    // Day grid: moves the picture up so that row topRow is the first row shown.
    void SetTopRow(int topRow);
    int ScrollValue() const;
    // Fills the zoom combo with its three items and selects "8 hours" when it is empty.
    void FillZoomCombo();

    // Shift time fields.
    void ClearTimeFields();
    void ShowRowTimes(int row);
    void SetTimeFieldsEnabled(bool enabled);
    // Rebuilds a map row from the stored typed values.
    void ApplyTypedTimes(int row);

    // The row list whose selection the time fields show: lstDays (Template) or lstNames (Day),
    // with the names scroll bar of the Day tab. Its selection runs RowListClicked, as a click.
    void ConnectRowList(QListWidget* list, QScrollBar* namesScroll = nullptr);
    // lstDays Click / lstNames Click: shows the selected row's times in the fields.
    void RowListClicked();
    // Shows the selected row's times in the fields, or empties them when none is selected.
    void ShowSelectedRowTimes();

    // Mouse painting, in the grid's user scale (cells across, rows down).
    void MouseDown(double x, double y);
    void MouseMove(double x, double y);
    void MouseUp(double x, double y);
    void StartPaintDrag(int cell, int row);
    void ExtendPaintDrag(int cell);

    // The hour format changed: the fields take the new mask and show the selected row again.
    // The grid shown is refilled last, since the stored times follow the fields filled last.
    void HourFormatChanged(bool current);

    // Undo and redo of the edits made since the map was loaded (gridundo.cpp): a paint stroke
    // and a committed time field are one step each. The keys work while the grid's tab is shown.
    void Undo();
    void Redo();
    // The map was loaded, emptied or reloaded: nothing before it can be undone.
    void ClearUndo();
    // The map was saved: stepping back to here makes the tab Unchanged again.
    void MarkSaved();
    QUndoStack* UndoStack() const { return undoStack_; }

signals:
    // An edit wants the current tab's entry routine to run.
    void refreshRequested();

public:
    // Controls (object names as the grid's kind names them).
    QWidget* Container() const { return container; }          // picUnderTemplate / picUnderTable
    GridPicture* Picture() const { return picture; }          // picTemplate / picTable
    const QVector<QLabel*>& Labels() const { return labels; } // lblTCol(i) / lblCol(i)
    QScrollBar* Scroll() const { return scroll; }             // hscHrs / hscHours
    QComboBox* Zoom() const { return zoom; }                  // cboTZoom / cboZoom (on the bar)
    MaskedEdit* From1() const { return from1; }               // mebTFrom1 / mebFrom1
    MaskedEdit* To1() const { return to1; }
    MaskedEdit* From2() const { return from2; }
    MaskedEdit* To2() const { return to2; }
    const QVector<QLabel*>& FieldLabels() const { return fieldLabels; } // lblTFrom1.. / Label5..

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* container = nullptr;
    GridPicture* picture = nullptr;
    QVector<QLabel*> labels;
    QScrollBar* scroll = nullptr;
    QComboBox* zoom = nullptr;
    MaskedEdit* from1 = nullptr;
    MaskedEdit* to1 = nullptr;
    MaskedEdit* from2 = nullptr;
    MaskedEdit* to2 = nullptr;
    QVector<QLabel*> fieldLabels;

    void buildGrid(QWidget* canvas);
    void buildTimeFields(QWidget* canvas);
    QLabel* newHourLabel(int index);

    ShiftMap& map() const { return bound.map; }
    EditState& editState() const { return bound.editState; }
    int& quarterTwips() const { return bound.quarterTwips; }
    int& hoursShown() const { return bound.hoursShown; }
    int& cellsPerHour() const { return bound.cellsPerHour; }
    int rowTwips() const { return bound.rowTwips; }
    int barRows() const { return bound.barRows; }
    bool editable() const { return bound.editable(); }
    QListWidget* rowList() const;
    int namesTop() const;
    // The map row of the list's selection, or -1.
    int selectedMapRow() const;
    std::optional<QTime>& storedTime(int field) const;
    QVector<MaskedEdit*> fields() const;

    void zoom_Click(int index);
    void scroll_Change(int value);
    void layoutLabels(int firstHour);
    void captionLabels(int firstHour);
    QString hourCaption(int hour) const;
    void placePicture();
    void syncInvalidRow();

    void selectPressedRow(int row);
    // Day grid: the row differs from what was loaded.
    void markRowChanged(int row);
    void refreshTimeFieldsFromList();
    void autoScroll(int cell);
    void paintCells(int first, int last, bool set);

    void field_KeyPress(int field, int key);
    void field_LostFocus(int field);
    // The field's text as its stored time and, when that changed, the row rebuilt from the
    // stored times; true when the row was rebuilt.
    bool takeTypedTime(int field);
    void syncStoredTimes();
    // ApplyTypedTimes without the tab refresh; true when the row was rebuilt.
    bool rebuildRow(int row);
    bool applyShift(int row, const std::optional<QTime>& from, const std::optional<QTime>& to,
                    bool clearRow);

    // Undo steps (gridundo.cpp).
    void setUpUndo(QWidget* canvas);
    QString rowName(int row) const;
    // Pushes the edit of a row as one step when it changed the row.
    void pushRowEdit(const QString& text, int row, const ShiftRow& before);
    void writeStep(int row, const ShiftRow& cells);
    void step(bool redo);
    void beginStroke(int row);
    void endStroke();

    DisplaySettings& display;
    PaintDrag drag_;
    const ShiftGridBinding bound;
    std::function<bool()> shown_;
    QUndoStack* undoStack_ = nullptr;
    // The row a stroke paints, as it was at the press.
    std::optional<ShiftRow> strokeBefore_;
    // The row the running undo or redo wrote, or -1.
    int steppedRow_ = -1;
    Kind kind_;
    int rows_ = 0;
    // A press made while the row was locked keeps the invalid row red until its release.
    bool lockedPress_ = false;
    QPointer<QListWidget> rowList_;
    QPointer<QScrollBar> namesScroll_;
    int selectionBeforePress_ = -1;
};
