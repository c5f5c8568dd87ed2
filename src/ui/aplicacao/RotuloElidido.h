#pragma once

#include <QLabel>

// A one-line label that never cuts its text in the middle of a letter: a
// text wider than the label ends in "…", and the tooltip holds it whole.
class TRotuloElidido : public QLabel
{
    Q_OBJECT
public:
    explicit TRotuloElidido(QWidget *parent = nullptr);

    void SetTexto(const QString &texto);
    // Whether the text shows whole at the label's width.
    bool Inteiro() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
