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
// Its text layer maps the blank to U+0020 (see CorrigirEspacosDoPdf).
class TImpressaoPdf : public TImpressaoFolha
{
public:
    explicit TImpressaoPdf(const QString &arquivo);

    bool Executar(const TDesenho &desenho) override;
    const QString &GetArquivo() const { return FArquivo; }

private:
    QString FArquivo;
};

// Qt's PDF output maps the blank glyph back to a tab in the fonts' ToUnicode
// maps, because the tab, missing from the fonts, is drawn with the blank and
// comes first: copying or searching the text then finds tabs. Maps those
// back to U+0020 in place (the maps are not compressed and the length stays
// the same, so no offset moves). Returns how many entries were mended.
int CorrigirEspacosDoPdf(QByteArray &pdf);
// The same on a PDF file, rewritten only when something was mended; false
// when it could not be read or written.
bool CorrigirEspacosDoArquivoPdf(const QString &arquivo);

// The page model reports draw on: positions in inches from the top-left
// corner of the printable area, text with its top-left corner at the
// position, line widths 1 (thin) and 3 (thick) in LARGURA_UNIDADE units.
class TPaginaImpressao
{
public:
    // One line-width unit, in inches (half a typographic point).
    static constexpr double LARGURA_UNIDADE = 1.0 / 144.0;
    // Blank paper every common printer leaves at the edges: 5 mm, in inches.
    static constexpr double MARGEM_PAPEL = 5.0 / 25.4;

    TPaginaImpressao(QPainter &painter, const QPaintDevice &dispositivo);

    double GetDpiX() const { return FDpiX; }
    double GetDpiY() const { return FDpiY; }

    // Keeps the drawing of the area (inches, as the report places it) on the
    // paper at least MARGEM_PAPEL from every edge and inside what the device
    // can print: moved only as far as needed, and shrunk evenly only when the
    // paper is too small. A device that is not paged is left as it is.
    void Enquadrar(const QRectF &area);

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
    // than the width is split so that nothing is lost. Blanks are kept as
    // typed (leading ones and runs) except those where a line breaks.
    // Always one line at least.
    QStringList QuebrarTexto(const QString &texto, double largura) const;
    // The text as it fits the width (inches): whole when it fits, otherwise
    // cut and ended with "…". With cortado the text is known to go on, so it
    // ends with "…" even when it fits.
    QString TextoNaLargura(const QString &texto, double largura, bool cortado = false) const;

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
