#include "Impressao.h"

#include "Fontes.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

TImpressaoFolha::~TImpressaoFolha() = default;

TImpressaoPdf::TImpressaoPdf(const QString &arquivo)
    : FArquivo(arquivo)
{
}

bool TImpressaoPdf::Executar(const TDesenho &desenho)
{
    VerificarAplicacaoGrafica();
    FMensagemErro.clear();
    const auto falhou = [this](const QString &motivo) {
        FMensagemErro = QStringLiteral("Não foi possível gravar o arquivo [%1]: %2").arg(FArquivo, motivo);
        return false;
    };

    QSaveFile arquivo(FArquivo);
    if (!arquivo.open(QIODevice::WriteOnly))
        return falhou(arquivo.errorString());
    {
        QPdfWriter pdf(&arquivo);
        pdf.setTitle(Titulo);
        pdf.setCreator(QStringLiteral("Dorv"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), Orientacao, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            arquivo.cancelWriting();
            return falhou(QStringLiteral("o documento não pôde ser iniciado."));
        }
        desenho(painter, pdf);
        painter.end();
    }
    if (!arquivo.commit())
        return falhou(arquivo.errorString());
    return true;
}

TPaginaImpressao::TPaginaImpressao(QPainter &painter, const QPaintDevice &dispositivo)
    : FPainter(painter)
    , FDpiX(dispositivo.logicalDpiX())
    , FDpiY(dispositivo.logicalDpiY())
    , FFonte(FonteArial(10))
{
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
    const QFontMetricsF fm(FFonte, FPainter.device());
    FPainter.drawText(Ponto(x, y) + QPointF(0, fm.ascent()), texto);
}

double TPaginaImpressao::LarguraTexto(const QString &texto) const
{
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
    limpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    limpo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    limpo.replace(QLatin1Char('\t'), QStringLiteral("  "));

    QStringList linhas;
    for (const QString &paragrafo : limpo.split(QLatin1Char('\n'))) {
        QString linha;
        for (QString palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString junta = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            if (cabe(junta)) {
                linha = junta;
                continue;
            }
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
        linhas << linha;
    }
    return linhas;
}

void TPaginaImpressao::Retangulo(double x1, double y1, double x2, double y2, int largura, const QColor &preenchimento)
{
    FPainter.setPen(QPen(FCor, largura * LARGURA_UNIDADE * FDpiX, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    FPainter.setBrush(preenchimento.isValid() ? QBrush(preenchimento) : QBrush(Qt::NoBrush));
    FPainter.drawRect(QRectF(Ponto(x1, y1), Ponto(x2, y2)));
    FPainter.setBrush(Qt::NoBrush);
}

void TPaginaImpressao::Linha(double x1, double y1, double x2, double y2, int largura, bool pontilhada)
{
    FPainter.setPen(QPen(FCor, largura * LARGURA_UNIDADE * FDpiX, pontilhada ? Qt::DotLine : Qt::SolidLine,
                         Qt::FlatCap, Qt::MiterJoin));
    FPainter.drawLine(Ponto(x1, y1), Ponto(x2, y2));
}

void TPaginaImpressao::Imagem(double x, double y, double largura, double altura, const QImage &imagem)
{
    if (imagem.isNull())
        return;
    FPainter.drawImage(QRectF(Ponto(x, y), Ponto(x + largura, y + altura)), imagem);
}
