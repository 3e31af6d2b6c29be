#pragma once

#include <QColor>
#include <QObject>
#include <QVector>

class frmSchedule;
class MaskedEdit;
class QComboBox;
class QLabel;
class QScrollBar;
class QWidget;
class ShiftMap;
class GridPicture;

// Colours of the grids.
inline const QColor WorkedColour(0, 0, 127);
inline const QColor InvalidRowColour(255, 0, 0);
inline const QColor HourLabelColour(192, 192, 192);
inline const QColor HalfHourLineColour(63, 63, 63);

// One shift grid with everything around it: the container and the drawn grid, the hour
// labels, the horizontal scroll bar, the zoom combo on the bar, mouse painting and the four
// shift time fields. The Template grid and the Day grid are two instances of it; the kind
// binds it to its map, geometry variables, edit state, row list and controls.
class ShiftGrid : public QObject {
    Q_OBJECT
public:
    enum Kind { Template, Day };

    // Creates the grid's controls on the tab's canvas (tab-control coordinates).
    ShiftGrid(frmSchedule& form, Kind kind, QWidget* canvas);

    Kind kind() const { return kind_; }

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
    void SetScrollValue(int firstHour);
    int ScrollValue() const;
    // Fills the zoom combo with its three items and selects "8 hours" when it is empty.
    void FillZoomCombo();

    // Shift time fields.
    void ClearTimeFields();
    void ShowRowTimes(int row);
    void SetTimeFieldsEnabled(bool enabled);
    // Rebuilds a map row from the stored typed values.
    void ApplyTypedTimes(int row);

    // Controls (object names as the grid's kind names them).
    QWidget* container = nullptr;  // picUnderTemplate / picUnderTable
    GridPicture* picture = nullptr; // picTemplate / picTable
    QVector<QLabel*> labels;        // lblTCol / lblCol
    QScrollBar* scroll = nullptr;   // hscHrs / hscHours
    QComboBox* zoom = nullptr;      // cboTZoom / cboZoom (on the bar)
    MaskedEdit* from1 = nullptr;    // mebTFrom1 / mebFrom1
    MaskedEdit* to1 = nullptr;
    MaskedEdit* from2 = nullptr;
    MaskedEdit* to2 = nullptr;

private:
    frmSchedule& form;
    Kind kind_;
};
