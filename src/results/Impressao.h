#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPaintDevice;

// The print-and-preview object a report draws through. A document has one
// page here; Executar starts it, lets the report draw on it and finishes it,
// which, when Visualizar is set, shows the preview the user prints from.
class TImpressaoFolha
{
public:
    using TDesenho = std::function<void(QPainter &, QPaintDevice &)>;

    virtual ~TImpressaoFolha();

    QString Titulo;
    bool Visualizar = true;
    bool MostrarProgresso = true;
    bool ProgressoEmPercentual = true;
    int PassoProgresso = 1;
    QPageLayout::Orientation Orientacao = QPageLayout::Portrait;

    // False when no document could be started or finished; the reason is
    // then in GetMensagemErro and nothing was shown or kept.
    virtual bool Executar(const TDesenho &desenho) = 0;
    const QString &GetMensagemErro() const { return FMensagemErro; }

protected:
    QString FMensagemErro;
};

// Writes the document to a PDF file (A4, no margins, so the page's printable
// area is the whole sheet). The file appears only when the drawing ended
// well; a file already there is replaced then and only then.
class TImpressaoPdf : public TImpressaoFolha
{
public:
    explicit TImpressaoPdf(const QString &arquivo);

    bool Executar(const TDesenho &desenho) override;
    const QString &GetArquivo() const { return FArquivo; }

private:
    QString FArquivo;
};

// The page model reports draw on: positions in inches from the top-left
// corner of the printable area, text with its top-left corner at the
// position, line widths 1 (thin) and 3 (thick) in LARGURA_UNIDADE units.
class TPaginaImpressao
{
public:
    // One line-width unit, in inches (half a typographic point).
    static constexpr double LARGURA_UNIDADE = 1.0 / 144.0;

    TPaginaImpressao(QPainter &painter, const QPaintDevice &dispositivo);

    double GetDpiX() const { return FDpiX; }
    double GetDpiY() const { return FDpiY; }

    // Arial (or its closest installed face) at the size, in points.
    void SetFonte(int pontos, bool negrito = false);
    void SetCor(const QColor &cor) { FCor = cor; }
    const QFont &GetFonte() const { return FFonte; }

    void Texto(double x, double y, const QString &texto);
    // Width of the text in the current font, in inches.
    double LarguraTexto(const QString &texto) const;
    // Distance between two wrapped lines in the current font, in inches.
    double AlturaLinha() const;
    // Lines of the text within the width (inches): breaks at blanks, a line
    // break starts a new line, a tab counts as two blanks, and a word wider
    // than the width is split so that nothing is lost. Always one line at least.
    QStringList QuebrarTexto(const QString &texto, double largura) const;

    // Outline in the current colour; filled with the brush colour when given.
    void Retangulo(double x1, double y1, double x2, double y2, int largura, const QColor &preenchimento = QColor());
    void Linha(double x1, double y1, double x2, double y2, int largura, bool pontilhada = false);
    void Imagem(double x, double y, double largura, double altura, const QImage &imagem);

    // Device pixels in inches, horizontally.
    double PixelsEmPolegadas(double pixels) const { return pixels / FDpiX; }

private:
    QPointF Ponto(double x, double y) const;

    QPainter &FPainter;
    double FDpiX;
    double FDpiY;
    QFont FFonte;
    QColor FCor = Qt::black;
};
