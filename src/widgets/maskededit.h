#pragma once

#include <QLineEdit>

// A masked edit box with the prompt character "_". text() of QLineEdit drops blanks, so
// maskedText() reads the box as it is shown, prompt characters included. Focus and clicks put
// the cursor on the first blank, so that what is typed next is not lost past the end.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    // "##:##" style masks: '#' is a digit, '?' a letter, anything else a literal.
    void setMask(const QString& mask);
    QString mask() const { return mask_; }
    QString maskedText() const;
    // Removes the mask, empties the text and restores the mask, as the masked box's own reset.
    void clearText();
    // A box whose text is typed anew as a whole (a date, a time): Tab into it selects the text, and
    // so does a click into it when it is full, so that what is typed next replaces it.
    void setSelectOnEntry(bool select) { selectOnEntry_ = select; }
    // Whether the last loss of the focus went to another window or a popup, which gives it
    // back: a receiver of lostFocus that waits for the box really being left ignores those.
    bool focusLeftForAnotherWindow() const { return focusLeftForAnotherWindow_; }

signals:
    // Enter or Tab pressed; the receiver decides where the focus goes. Without a receiver the
    // keys act as in any line edit.
    void enterOrTabPressed(int key);
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void moveToFirstBlank();
    // Where the cursor goes, or what is selected, when the box gets the focus.
    void placeOnEntry(Qt::FocusReason reason);
    bool keysHandledElsewhere() const;
    bool isFull() const;
    QString mask_;
    bool selectOnEntry_ = false;
    bool focusLeftForAnotherWindow_ = false;
    // The focus came by a click whose press the box has not had yet.
    bool clickGaveFocus_ = false;
    // A key reached the box since it got the focus.
    bool typedSinceEntry_ = false;
};
