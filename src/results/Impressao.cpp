/*
 * Implements the printing layer. TImpressaoPdf::Executar builds the PDF in memory by running the
 * report's drawing callback on a QPainter over a QPdfWriter, mends the text layer with
 * CorrigirEspacosDoPdf, and then writes the bytes through QSaveFile, so the target file changes
 * only on success. TPaginaImpressao wraps that painter for the drawing: positions arrive in
 * inches, and Ponto turns them into device pixels using the device's logical dpi. The current font
 * and colour are kept in the object and applied on each call. Enquadrar changes the painter's
 * transform, so it must come before the drawing it is meant to move or shrink.
 */
#include "Impressao.h"

#include "Fontes.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>

namespace {

const QChar kReticencias(0x2026);

} // namespace

TImpressaoFolha::~TImpressaoFolha() = default;

TImpressaoPdf::TImpressaoPdf(const QString &arquivo)
    : FArquivo(arquivo)
{
}

bool TImpressaoPdf::Executar(const TDesenho &desenho)
{
    VerificarAplicacaoGrafica();
    // Cleared so that a message left by an earlier run does not outlive a successful one.
    FMensagemErro.clear();
    // Every failure path stores its reason through this lambda and returns false.
    const auto falhou = [this](const QString &motivo) {
        FMensagemErro = QStringLiteral("Não foi possível gravar o arquivo [%1]: %2").arg(FArquivo, motivo);
        return false;
    };

    // QSaveFile writes to a temporary file. The target is replaced only at commit, and
    // cancelWriting drops the temporary file.
    QSaveFile arquivo(FArquivo);
    if (!arquivo.open(QIODevice::WriteOnly))
        return falhou(arquivo.errorString());
    // Made in memory first: the text layer is mended before the file is written.
    QByteArray documento;
    {
        QBuffer buffer(&documento);
        buffer.open(QIODevice::WriteOnly);
        // The writer and painter live only inside this block. painter.end() finishes the document
        // into the buffer before the mending reads it.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(Titulo);
        pdf.setCreator(QStringLiteral("Dorv"));
        // A4 with zero margins, so the paint rect covers the whole sheet. Enquadrar then applies
        // its own MARGEM_PAPEL.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), Orientacao, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            arquivo.cancelWriting();
            return falhou(QStringLiteral("o documento não pôde ser iniciado."));
        }
        // The report draws here, with the painter's origin at the sheet's top-left corner.
        desenho(painter, pdf);
        painter.end();
    }
    CorrigirEspacosDoPdf(documento);
    // A short write counts as a failure: the temporary file is discarded and any old file stays as
    // it was.
    if (arquivo.write(documento) != documento.size()) {
        arquivo.cancelWriting();
        return falhou(arquivo.errorString());
    }
    if (!arquivo.commit())
        return falhou(arquivo.errorString());
    return true;
}

// Scans every beginbfrange…endbfrange block, then every beginbfchar…endbfchar block, walking their
// hex strings in order. A bfchar entry is a source code followed by its destination. A bfrange
// entry is two source codes followed by one destination, or by a bracketed list of destinations.
int CorrigirEspacosDoPdf(QByteArray &pdf)
{
    int corrigidos = 0;
    // A destination code of one glyph, "<0009>", becomes "<0020>".
    const auto corrigir = [&](qsizetype inicio, qsizetype fim) {
        // fim is the index of '>', so a difference of 5 means exactly four hex digits. The
        // replacement has the same length, so no byte offset in the PDF shifts.
        if (fim - inicio == 5 && pdf.mid(inicio, 6) == QByteArrayLiteral("<0009>")) {
            pdf.replace(inicio, 6, QByteArrayLiteral("<0020>"));
            ++corrigidos;
        }
    };
    for (const bool faixas : {true, false}) {
        // bfrange entries: <first> <last> <destination> or <first> <last> [<destination>...];
        // bfchar entries: <code> <destination>.
        const QByteArray abre = faixas ? QByteArrayLiteral("beginbfrange") : QByteArrayLiteral("beginbfchar");
        const QByteArray fecha = faixas ? QByteArrayLiteral("endbfrange") : QByteArrayLiteral("endbfchar");
        qsizetype pos = 0;
        // After each block, pos moves to that block's end marker, so the next search starts past
        // the block.
        while ((pos = pdf.indexOf(abre, pos)) >= 0) {
            const qsizetype fim = pdf.indexOf(fecha, pos);
            // A block with no end marker ends the search for this keyword.
            if (fim < 0)
                break;
            QList<QByteArray> origem;
            bool emLista = false;
            for (qsizetype i = pos + abre.size(); i < fim; ++i) {
                const char c = pdf.at(i);
                // Inside brackets, every hex string is a destination of the current range. The
                // closing bracket ends the entry, so the sources collected for it are dropped.
                if (c == '[') {
                    emLista = true;
                } else if (c == ']') {
                    emLista = false;
                    origem.clear();
                } else if (c == '<') {
                    const qsizetype f = pdf.indexOf('>', i);
                    // A hex string that is not closed before the block's end stops the scan of
                    // this block.
                    if (f < 0 || f > fim)
                        break;
                    const qsizetype qtdOrigem = faixas ? 2 : 1;
                    if (emLista) {
                        corrigir(i, f);
                    } else if (origem.size() < qtdOrigem) {
                        // The first one (bfchar) or two (bfrange) strings of an entry are source
                        // codes, and the next string is the destination. Example: "<0003> <0003>
                        // <0009>" is mended. "<0003> <0005> <0009>" is left alone, because its
                        // destinations run on to <000A> and <000B>.
                        origem << pdf.mid(i, f - i + 1);
                    } else {
                        // A range onto consecutive codes is left alone: only a
                        // single glyph can be the blank.
                        if (!faixas || origem.at(0) == origem.at(1))
                            corrigir(i, f);
                        // Clearing the sources starts the next entry.
                        origem.clear();
                    }
                    // Jumps past the string just read, so its digits are not scanned again.
                    i = f;
                }
            }
            pos = fim;
        }
    }
    return corrigidos;
}

bool CorrigirEspacosDoArquivoPdf(const QString &arquivo)
{
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = entrada.readAll();
    entrada.close();
    // When nothing needed mending, the file is left untouched and the result is still true.
    if (CorrigirEspacosDoPdf(pdf) == 0)
        return true;
    QSaveFile saida(arquivo);
    // Written through QSaveFile, so a failed write leaves the original file in place.
    return saida.open(QIODevice::WriteOnly) && saida.write(pdf) == pdf.size() && saida.commit();
}

// The dpi come from the target device, so inches convert to that device's pixels. The font starts
// as regular Arial at 10 points.
TPaginaImpressao::TPaginaImpressao(QPainter &painter, const QPaintDevice &dispositivo)
    : FPainter(painter)
    , FDpiX(dispositivo.logicalDpiX())
    , FDpiY(dispositivo.logicalDpiY())
    , FFonte(FonteArial(10))
{
}

void TPaginaImpressao::Enquadrar(const QRectF &area)
{
    // Only paged devices have a page layout.
    const auto *paginado = dynamic_cast<const QPagedPaintDevice *>(FPainter.device());
    if (!paginado || area.isEmpty())
        return;
    // Inches on the paper: the whole sheet and the printable part, whose
    // top-left corner is the painter's origin.
    const QPageLayout layout = paginado->pageLayout();
    const QRectF papel = layout.fullRect(QPageLayout::Inch);
    // paintRect is relative to the sheet, so it is moved by the sheet's corner into the same
    // coordinates as fullRect.
    const QRectF imprimivel = layout.paintRect(QPageLayout::Inch).translated(papel.topLeft());
    const double m = MARGEM_PAPEL;
    // livre is the sheet less MARGEM_PAPEL on each side, cut to the part the device can print.
    const QRectF livre = papel.adjusted(m, m, -m, -m).intersected(imprimivel);
    if (livre.isEmpty())
        return;

    // The area is never enlarged. Example: an area 8.2 in wide on A4 (8.27 in), with 0.197 in
    // margins, leaves 7.876 in free, so the scale is about 0.96 if the height allows it.
    const double escala = std::min({1.0, livre.width() / area.width(), livre.height() / area.height()});
    const double largura = area.width() * escala;
    const double altura = area.height() * escala;
    // Where the area's corner falls on the paper as drawn, then the least move.
    const QPointF onde = imprimivel.topLeft() + area.topLeft();
    // x stays where the area would fall unless the scaled width would run past livre's right edge.
    // It is then pulled left, but never past livre's left edge. Example: 0.1 becomes 0.197.
    const double x = std::max(livre.left(), std::min(onde.x(), livre.right() - largura));
    const double y = std::max(livre.top(), std::min(onde.y(), livre.bottom() - altura));
    // Painter coordinates: design point d goes to (x, y) + s (d - corner), less
    // the printable part's corner; in device pixels.
    const double tx = (x - imprimivel.left() - escala * area.left()) * FDpiX;
    const double ty = (y - imprimivel.top() - escala * area.top()) * FDpiY;
    QTransform t;
    t.translate(tx, ty);
    t.scale(escala, escala);
    FPainter.setTransform(t, true);
}

void TPaginaImpressao::SetFonte(int pontos, bool negrito)
{
    FFonte = FonteArial(pontos, negrito);
}

QPointF TPaginaImpressao::Ponto(double x, double y) const
{
    return {x * FDpiX, y * FDpiY};
}

void TPaginaImpressao::Texto(double x, double y, const QString &texto)
{
    FPainter.setFont(FFonte);
    FPainter.setPen(FCor);
    // Metrics taken on the painter's device give the ascent in device pixels. Adding it moves the
    // baseline down, so y is the top of the text.
    const QFontMetricsF fm(FFonte, FPainter.device());
    FPainter.drawText(Ponto(x, y) + QPointF(0, fm.ascent()), texto);
}

double TPaginaImpressao::LarguraTexto(const QString &texto) const
{
    // Advance in device pixels divided by the horizontal dpi gives inches.
    return QFontMetricsF(FFonte, FPainter.device()).horizontalAdvance(texto) / FDpiX;
}

double TPaginaImpressao::AlturaLinha() const
{
    return QFontMetricsF(FFonte, FPainter.device()).lineSpacing() / FDpiY;
}

QStringList TPaginaImpressao::QuebrarTexto(const QString &texto, double largura) const
{
    const QFontMetricsF fm(FFonte, FPainter.device());
    const double limite = largura * FDpiX;
    const auto cabe = [&](const QString &s) { return fm.horizontalAdvance(s) <= limite; };

    QString limpo = texto;
    // Every line ending becomes '\n', so each paragraph is split exactly once.
    limpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    limpo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    limpo.replace(QLatin1Char('\t'), QStringLiteral("  "));

    // Each match is a run of blanks, possibly empty, and the word after it. Blanks at the end of a
    // paragraph match nothing and are dropped.
    static const QRegularExpression kPalavra(QStringLiteral("( *)([^ ]+)"));
    QStringList linhas;
    for (const QString &paragrafo : limpo.split(QLatin1Char('\n'))) {
        QString linha;
        // Each word with the blanks before it: those blanks stay inside a
        // line (leading ones included) and go where the line breaks.
        for (const QRegularExpressionMatch &m : kPalavra.globalMatch(paragrafo)) {
            QString palavra = m.captured(2);
            const QString junta = linha + m.captured(1) + palavra;
            if (cabe(junta)) {
                linha = junta;
                continue;
            }
            // The word does not fit, so the line so far is emitted and the blanks before the word
            // are lost. An empty line, when the first word alone is too wide, is not emitted.
            if (!linha.isEmpty())
                linhas << linha;
            // A word wider than the band goes on in pieces.
            while (!cabe(palavra) && palavra.size() > 1) {
                qsizetype n = 1;
                while (n < palavra.size() && cabe(palavra.left(n + 1)))
                    ++n;
                linhas << palavra.left(n);
                palavra = palavra.mid(n);
            }
            linha = palavra;
        }
        // The last line is always added, so an empty paragraph gives one empty line.
        linhas << linha;
    }
    return linhas;
}

QString TPaginaImpressao::TextoNaLargura(const QString &texto, double largura, bool cortado) const
{
    const QFontMetricsF fm(FFonte, FPainter.device());
    const double limite = largura * FDpiX;
    if (!cortado && fm.horizontalAdvance(texto) <= limite)
        return texto;
    QString parte = texto;
    // Chops one character at a time until the text plus the ellipsis fits. If nothing fits, the
    // result is the ellipsis alone.
    while (!parte.isEmpty() && fm.horizontalAdvance(parte + kReticencias) > limite)
        parte.chop(1);
    // The ellipsis right after the last letter kept.
    while (parte.endsWith(QLatin1Char(' ')))
        parte.chop(1);
    return parte + kReticencias;
}

void TPaginaImpressao::Retangulo(double x1, double y1, double x2, double y2, int largura, const QColor &preenchimento)
{
    // Pen width is the number of units × 1/144 in × dpi: at 300 dpi, width 3 is 6.25 pixels.
    // Square caps and miter joins close the corners.
    FPainter.setPen(QPen(FCor, largura * LARGURA_UNIDADE * FDpiX, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    FPainter.setBrush(preenchimento.isValid() ? QBrush(preenchimento) : QBrush(Qt::NoBrush));
    FPainter.drawRect(QRectF(Ponto(x1, y1), Ponto(x2, y2)));
    // The brush is reset, so later drawing is not filled.
    FPainter.setBrush(Qt::NoBrush);
}

void TPaginaImpressao::Linha(double x1, double y1, double x2, double y2, int largura, bool pontilhada)
{
    // Flat caps make the line stop exactly at its end points.
    FPainter.setPen(QPen(FCor, largura * LARGURA_UNIDADE * FDpiX, pontilhada ? Qt::DotLine : Qt::SolidLine,
                         Qt::FlatCap, Qt::MiterJoin));
    FPainter.drawLine(Ponto(x1, y1), Ponto(x2, y2));
}

void TPaginaImpressao::Imagem(double x, double y, double largura, double altura, const QImage &imagem)
{
    if (imagem.isNull())
        return;
    // The image is scaled to fill the rectangle, whatever its pixel size.
    FPainter.drawImage(QRectF(Ponto(x, y), Ponto(x + largura, y + altura)), imagem);
}
