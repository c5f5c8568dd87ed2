#pragma once

#include <QGraphicsView>
#include <QImage>

class QGraphicsPixmapItem;
class QGraphicsTextItem;

// The sheet image of the capture step: large images shrink to fit the view
// until the user zooms (Ctrl+wheel around the cursor, Ctrl+0 fits, Ctrl+1
// real size); the plain wheel scrolls. It can show a message in place of
// the image (a missing file).
class TVisualizadorCaptura : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TVisualizadorCaptura(QWidget *parent = nullptr);

    void SetImagem(const QImage &imagem);
    void SetMensagem(const QString &mensagem);
    void Limpar();
    const QImage &Imagem() const { return FImagem; }
    QString Mensagem() const;

    void AjustarNaTela();
    void AjustarMensagem();
    void ZoomReal();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage FImagem;
    QGraphicsPixmapItem *FItem = nullptr;
    QGraphicsTextItem *FTexto = nullptr;
    bool FAjustado = true;
};
