/*
 * Checks the printed record sheet end to end. TFolhaRegistro fills a page from a candidate, a
 * TDiagnostico and a table description, and TImpressaoPdf writes that page to a PDF. The file is
 * then read back with external tools: pdftotext gives laid-out text, word boxes or a cropped area;
 * pdftoppm gives a 100 ppi image whose pixel colours are counted; pdffonts lists the fonts;
 * mutool's trace device gives strokes, images and text runs. Geometric checks work in points from
 * the page's top-left corner. Further tests cover TPaginaImpressao's line wrapping and fitting
 * onto paper, and CorrigirEspacosDoPdf's rewriting of ToUnicode map entries.
 */
#include "CasosDemonstracao.h"
#include "ResultadosTeste.h"

#include "model/Interpretacao.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"

#include <QFile>
#include <QLineF>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace casos;

namespace {

// A regular expression matching the words in order, with any blanks between.
QRegularExpression Palavras(const QStringList &palavras)
{
    // Each word is escaped so that characters such as "?", "(" or "." match literally. For
    // example, {"Data:", "05/03/2024"} gives Data:\s+05/03/2024, which also matches across a line
    // break in the extracted text.
    QStringList partes;
    for (const QString &p : palavras)
        partes << QRegularExpression::escape(p);
    return QRegularExpression(partes.join(QStringLiteral("\\s+")));
}

// The text of the page, laid out; with an area (points), the text inside it
// in reading order.
QString TextoDoPdf(const QString &arquivo, const QRectF &area = QRectF())
{
    // -layout keeps the page's columns in place, so neighbouring fields stay on one line. With an
    // area, -raw gives reading order instead, and the crop options limit the output to the
    // rectangle.
    QStringList argumentos{QStringLiteral("-layout")};
    if (!area.isNull()) {
        argumentos = QStringList{QStringLiteral("-raw")};
        // pdftotext's crop takes whole pixels at its default 72 per inch, that is, points, and
        // toAlignedRect rounds the area outward to integers.
        const QRect r = area.toAlignedRect();
        for (const auto &[opcao, valor] : {std::pair{"-x", r.x()}, {"-y", r.y()}, {"-W", r.width()}, {"-H", r.height()}})
            argumentos << QString::fromLatin1(opcao) << QString::number(valor);
    }
    QByteArray saida;
    QByteArray erros;
    // The trailing "-" sends the text to standard output, which is captured in saida. A non-zero
    // exit fails the test with the tool's error output attached, and whatever was read is still
    // returned.
    EXPECT_EQ(Executar(QStringLiteral("pdftotext"), argumentos + QStringList{arquivo, QStringLiteral("-")}, &saida, &erros), 0)
        << erros.toStdString();
    return QString::fromUtf8(saida);
}

// The page rendered at 100 pixels per inch.
QImage PaginaDoPdf(const QString &arquivo)
{
    const QString base = arquivo + QStringLiteral(".render");
    QByteArray erros;
    // With -singlefile, pdftoppm writes the first page to base plus ".png" with no page-number
    // suffix, which is the name read back below. A failed render leaves a null QImage.
    EXPECT_EQ(Executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                     QStringLiteral("-singlefile"), arquivo, base},
                       nullptr, &erros),
              0)
        << erros.toStdString();
    return QImage(base + QStringLiteral(".png"));
}

// What readers find on a page, in points from its top-left corner: the words
// with their boxes (pdftotext -bbox), and the strokes, pictures and the
// characters of each text run as MuPDF draws them (mutool draw -F trace).
struct RLeituraPdf
{
    // A word from pdftotext -bbox, with its box in points.
    struct RPalavra
    {
        QRectF Caixa;
        QString Texto;
    };
    // One straight segment of a stroked path in page coordinates, with the stroke width scaled the
    // same way.
    struct RTraco
    {
        QLineF Linha;
        double Largura;
    };
    // Page size in points, taken from the page element of the bbox output.
    QSizeF Pagina;
    QList<RPalavra> Palavras;
    QList<RTraco> Tracos;
    QList<QRectF> Imagens;
    // One entry per text span of the trace, holding the Unicode of its glyphs in drawing order.
    QStringList Textos;
};

// Parses the six numbers of a trace "transform" attribute, a b c d e f, which is QTransform's m11
// m12 m21 m22 dx dy order. Any other count gives the identity.
QTransform Matriz(const QString &atributo)
{
    const QStringList n = atributo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (n.size() != 6)
        return QTransform();
    return QTransform(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble(), n[4].toDouble(),
                      n[5].toDouble());
}

RLeituraPdf LerPdf(const QString &arquivo)
{
    RLeituraPdf leitura;
    QByteArray saida;
    QByteArray erros;
    EXPECT_EQ(Executar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")}, &saida, &erros), 0)
        << erros.toStdString();
    // Only start elements matter. readElementText consumes a word's text, so the loop resumes
    // after that word.
    QXmlStreamReader xml(saida);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        const auto num = [&](const char *nome) { return a.value(QLatin1String(nome)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            leitura.Pagina = QSizeF(num("width"), num("height"));
        } else if (xml.name() == QLatin1String("word")) {
            const QRectF caixa(QPointF(num("xMin"), num("yMin")), QPointF(num("xMax"), num("yMax")));
            leitura.Palavras.append({caixa, xml.readElementText()});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    // mutool writes its trace to a file next to the PDF, and the file is read back here as XML.
    const QString rastro = arquivo + QStringLiteral(".trace");
    EXPECT_EQ(Executar(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("trace"),
                                                   QStringLiteral("-o"), rastro, arquivo},
                       nullptr, &erros),
              0)
        << erros.toStdString();
    QFile f(rastro);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader trace(&f);
    QTransform matriz;
    bool emTraco = false;
    double largura = 0;
    QPointF inicio;
    QPointF atual;
    // Appends the segment from the current point to ate, both mapped through the stroke's matrix,
    // then moves the current point there. Scaling the width by |m11| assumes an unrotated,
    // uniformly scaled stroke.
    const auto tracar = [&](const QPointF &ate) {
        leitura.Tracos.append({QLineF(matriz.map(atual), matriz.map(ate)), largura * std::abs(matriz.m11())});
        atual = ate;
    };
    while (!trace.atEnd()) {
        trace.readNext();
        if (!trace.isStartElement())
            continue;
        const auto a = trace.attributes();
        const auto ponto = [&] { return QPointF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble()); };
        const QStringView nome = trace.name();
        // Path operators belong to the path element that precedes them, and every other element
        // ends a stroked path.
        const bool parteDoCaminho =
            nome == QLatin1String("moveto") || nome == QLatin1String("lineto") || nome == QLatin1String("closepath");
        // Runs before the dispatch below, so a stroke_path element first clears the flag and then
        // sets it again.
        if (!parteDoCaminho)
            emTraco = false;
        if (nome == QLatin1String("stroke_path")) {
            emTraco = true;
            matriz = Matriz(a.value(QLatin1String("transform")).toString());
            largura = a.value(QLatin1String("linewidth")).toDouble();
        } else if (parteDoCaminho && !emTraco) {
            // Filled areas are no lines.
        } else if (nome == QLatin1String("moveto")) {
            // A moveto starts a new subpath, and its point is kept so that closepath can draw back
            // to it.
            inicio = atual = ponto();
        } else if (nome == QLatin1String("lineto")) {
            tracar(ponto());
        } else if (nome == QLatin1String("closepath")) {
            // Adds the closing segment back to the subpath's start, so a closed rectangle yields
            // four segments.
            tracar(inicio);
        } else if (nome == QLatin1String("fill_image")) {
            // Images are drawn into the unit square of their transform, so mapping that square
            // gives the image's box on the page.
            leitura.Imagens << Matriz(a.value(QLatin1String("transform")).toString()).mapRect(QRectF(0, 0, 1, 1));
        } else if (nome == QLatin1String("span")) {
            leitura.Textos << QString();
        } else if (nome == QLatin1String("g") && !leitura.Textos.isEmpty()) {
            // Glyphs before any span are ignored, so last() is never called on an empty list.
            leitura.Textos.last() += a.value(QLatin1String("unicode")).toString();
        }
    }
    EXPECT_FALSE(trace.hasError()) << trace.errorString().toStdString();
    return leitura;
}

// Whether the stroke, with its thickness, touches the inside of the box.
bool Cruza(const RLeituraPdf::RTraco &traco, const QRectF &caixa)
{
    // Widening the box by half the stroke width lets a line count when its painted edge, not only
    // its centre line, enters the box.
    const double r = traco.Largura / 2;
    const QRectF dentro = caixa.adjusted(-r, -r, r, r);
    const QLineF &l = traco.Linha;
    // Rejects quickly by bounding boxes. The 0.01 padding gives horizontal and vertical segments a
    // non-empty box, which intersects would otherwise never accept.
    if (!dentro.intersects(QRectF(l.p1(), l.p2()).normalized().adjusted(-0.01, -0.01, 0.01, 0.01)))
        return false;
    // Samples the segment every 0.1 point: a 10-point line gives 100 steps and 101 points, and a
    // zero-length one still gets one step. The comparisons are strict, so a line that only grazes
    // the widened box does not count.
    const int passos = std::max(1, static_cast<int>(l.length() / 0.1));
    for (int i = 0; i <= passos; ++i) {
        const QPointF p = l.pointAt(static_cast<double>(i) / passos);
        if (p.x() > dentro.left() && p.x() < dentro.right() && p.y() > dentro.top() && p.y() < dentro.bottom())
            return true;
    }
    return false;
}

// Whether two boxes share more than a hair's breadth.
bool Sobrepoem(const QRectF &a, const QRectF &b)
{
    const QRectF comum = a.intersected(b);
    // Boxes that only touch along an edge, as adjacent words may, have a zero-width or zero-height
    // intersection and do not count.
    return comum.width() > 0.01 && comum.height() > 0.01;
}

class FolhaRegistroPdf : public ::testing::Test
{
protected:
    // Every test gets the demonstration tetron database, and FInstalacao also supplies the paths
    // where the PDFs are written.
    FolhaRegistroPdf()
        : FInstalacao(BancoTetronsDemonstracao())
    {
    }

    // Fills every field the sheet prints with short values, plus the full set of demonstration
    // measures, so the rows of each analysis appear.
    std::unique_ptr<TCandidato> Candidato(TMao dominante)
    {
        auto c = NovoCandidato(dominante);
        c->SetNome(QStringLiteral("Maria da Conceição Teixeira"));
        c->SetTipoDocumento(QStringLiteral("CPF"));
        c->SetDocumento(QStringLiteral("12345678909"));
        c->SetDataNascimento(QDateTime(QDate(1990, 7, 14), QTime(0, 0)));
        c->SetNaturalidade(QStringLiteral("Belo Horizonte"));
        c->SetSexo(TSexo::Feminino);
        c->SetEstadoCivil(QStringLiteral("Solteira"));
        c->SetGrauDeInstrucao(QStringLiteral("Superior completo"));
        c->SetProfissao(QStringLiteral("Engenheira civil"));
        c->SetJaFezOTeste(false);
        c->SetUtilizaAlgumMedicamento(true);
        c->SetMedicamentosUtilizados(QStringLiteral("Antialérgico"));
        TAvaliacao &a = *c->GetAvaliacao();
        a.SetDataAplicacaoDoTeste(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        a.SetDuracaoAplicacao(QStringLiteral("01:10"));
        a.SetMotivoAvaliacao(QStringLiteral("Seleção"));
        a.SetObservacao(QStringLiteral("Calma durante toda a aplicação."));
        AdicionarMedidas(*c, MedidasCompletas());
        return c;
    }

    // Writes the sheet of the examinee as the step-4 window prepares it.
    bool Gravar(TCandidato &candidato, const QString &tabela, const QString &descricao, const QString &arquivo)
    {
        // MaoDominante is set here and then set again from the candidate by
        // montarListaDeVariaveis. The header is a blank 730 by 85 image, built before the
        // variables are collected.
        TDiagnostico diagnostico;
        diagnostico.MaoDominante = candidato.GetMaoDominante();
        TImagemDiagnostico cabecalho;
        cabecalho.Imagem = QImage(730, 85, QImage::Format_RGB32);
        diagnostico.montarCabecalho(cabecalho);
        diagnostico.montarListaDeVariaveis(candidato);
        // TFolhaRegistro takes ownership of the printer. The raw pointer stays valid while folha
        // lives, that is, until the end of this method, and is used to read the error message
        // after printing.
        auto pdf = std::make_unique<TImpressaoPdf>(arquivo);
        TImpressaoPdf *impressao = pdf.get();
        TFolhaRegistro folha(std::move(pdf));
        const bool ok = folha.visualizarFolha(candidato, diagnostico, tabela, LogoProduto(), LogoFabricante(), descricao);
        FMensagem = impressao->GetMensagemErro();
        return ok;
    }

    TInstalacaoResultados FInstalacao;
    QString FMensagem;
};

} // namespace

TEST_F(FolhaRegistroPdf, ThePdfShowsTheExamineeTheRowsAndTheInterpretations)
{
    auto candidato = Candidato(TMao::Direita);
    // Only two interpretations get text here; the final checks show that the other types exist
    // after printing.
    TInterpretacoes &interpretacoes = candidato->GetAvaliacao()->GetInterpretacoes();
    interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::TonusVital)
        ->SetDescricao(QStringLiteral("Tônus vital equilibrado."));
    interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::PredominioTensional)
        ->SetDescricao(QStringLiteral("Predomínio de rigidez moderada."));

    const QString arquivo = FInstalacao.Caminho(QStringLiteral("folha.pdf"));
    // The table description is expected in capitals after "TABELA:".
    ASSERT_TRUE(Gravar(*candidato, QStringLiteral("DEM"), QStringLiteral("Demonstração - valores fictícios"), arquivo))
        << FMensagem.toStdString();
    const QString texto = TextoDoPdf(arquivo);

    const QList<QStringList> campos = {
        {"FOLHA", "DE", "REGISTRO"},
        {"PSICODIAGNÓSTICO", "TRAVENÁTICO", "-", "QVT"},
        {"TABELA:", "DEMONSTRAÇÃO", "-", "VALORES", "FICTÍCIOS"},
        {"Nome:", "Maria", "da", "Conceição", "Teixeira"},
        {"Data:", "05/03/2024"},
        {"Duração:", "01:10"},
        {"Dta", "Nasc:", "14/07/1990"},
        {"Documento:", "CPF", "/", "12345678909"},
        {"Naturalidade:", "Belo", "Horizonte"},
        {"Sexo:", "Feminino"},
        {"Estado", "Civil:", "Solteira"},
        {"Escolaridade:", "Superior", "completo"},
        {"Profissão:", "Engenheira", "civil"},
        {"Mão", "Dominante:", "Direita"},
        {"Já", "fez", "este", "teste?", "Não"},
        {"Motivo:", "Seleção"},
        {"Toma", "Remédios?", "Sim"},
        {"Quais?", "Antialérgico"},
        {"Observações:"},
        {"Calma", "durante", "toda", "a", "aplicação."},
        {"I-DADOS", "QUANTITATIVOS"},
        {"GRÁFICOS"},
        {"INTERPRETAÇÃO"},
        {"M.Esquerda", "M.Direita", "Mão", "Temperamental", "Mão", "Reacional"},
        {"Medida", "Tetron", "Medida", "Tetron"},
        // Scale labels without a plus sign.
        {"-12", "-8", "-4", "0", "4", "8", "12"},
        {"Tônus", "vital", "equilibrado."},
        {"Predomínio", "de", "rigidez", "moderada."},
    };
    // Each field is searched anywhere on the page with free blanks between its words, so its
    // position in the layout does not matter here.
    for (const QStringList &c : campos)
        EXPECT_TRUE(texto.contains(Palavras(c))) << c.join(' ').toStdString();

    // Every section in order: its titles, then its rows.
    const QStringList analises = {"Elação-Depressão",   "Hetero-Agressividade", "Extra-Intratensão",
                                  "Emotividade",        "Excitação-Inibição",   "Impulsividade-Rigidez"};
    const QStringList interpretacoesNomes = {"Tônus Vital",     "Agressividade",      "Reação Vivencial",
                                             "Emotividade",     "Dimensão Tensional", "Predomínio Tensional"};
    // Sections are searched in order, each from where the previous match ended, so a section or
    // row printed out of order fails.
    qsizetype posicao = texto.indexOf(QStringLiteral("INTERPRETAÇÃO"));
    for (const RCasoAnalise &caso : kCasos) {
        // Only analysis types 1 to 6 have a section on the sheet, so any other case of kCasos is
        // skipped.
        if (caso.Tipo < 1 || caso.Tipo > 6)
            continue;
        SCOPED_TRACE(caso.Tipo);
        const QRegularExpression titulos =
            Palavras(analises.at(caso.Tipo - 1).split(' ') + interpretacoesNomes.at(caso.Tipo - 1).split(' '));
        const QRegularExpressionMatch m = titulos.match(texto, posicao);
        ASSERT_TRUE(m.hasMatch());
        posicao = m.capturedEnd();
        for (const TLinhaDiagnostico &linha : caso.Linhas) {
            // The labels, then the numbers 0.02 inch lower: an interpretation
            // line of the same height may come between them.
            QStringList rotulos = linha[ITEM_VARIAVEL].split(' ') + linha[ITEM_TESTE].split(' ');
            QStringList numeros;
            for (int i = ITEM_MEDIDA_ESQUERDA; i <= ITEM_TETRON_DIREITA; ++i)
                if (!linha[static_cast<std::size_t>(i)].isEmpty())
                    numeros << linha[static_cast<std::size_t>(i)];
            // The lazy gap between labels and numbers allows interpretation text in between, while
            // the 250-character cap below stops the numbers from being matched in a later row.
            const QRegularExpression padrao(Palavras(rotulos).pattern() + QStringLiteral("[\\s\\S]*?")
                                            + Palavras(numeros).pattern());
            const QRegularExpressionMatch r = padrao.match(texto, posicao);
            ASSERT_TRUE(r.hasMatch()) << (rotulos + numeros).join(' ').toStdString();
            EXPECT_LT(r.capturedLength(), 250) << (rotulos + numeros).join(' ').toStdString();
            posicao = r.capturedEnd();
        }
    }

    // Arial throughout, or the face that stands in for it.
    QByteArray fontes;
    ASSERT_EQ(Executar(QStringLiteral("pdffonts"), {arquivo}, &fontes), 0);
    // pdffonts prints a header line and a dashed line before one line per font, hence mid(2). Each
    // font line must start with one of the two faces.
    const QStringList linhasFontes = QString::fromUtf8(fontes).split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(linhasFontes.isEmpty());
    for (const QString &linha : linhasFontes)
        EXPECT_TRUE(linha.startsWith(QStringLiteral("Arial")) || linha.startsWith(QStringLiteral("LiberationSans")))
            << linha.toStdString();

    // The sheet asked for every interpretation type; the missing ones were
    // added empty to the assessment.
    EXPECT_EQ(interpretacoes.GetCount(), 6);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NE(interpretacoes.FindInterpretacaoPeloTipo(static_cast<TTipoDeInterpretacao>(k)), nullptr);
}

TEST_F(FolhaRegistroPdf, LongTextsAndAnUnknownTableStillMakeTheWholePage)
{
    auto candidato = Candidato(TMao::Direita);
    // Fifty A's followed by fifty B's, so cutting at 50 characters must drop every B before any
    // further shortening.
    candidato->SetNome(QString(50, QLatin1Char('A')) + QString(50, QLatin1Char('B')));
    QStringList palavras;
    // 300 distinct words, so the last printed word can be identified by its number.
    for (int i = 1; i <= 300; ++i)
        palavras << QStringLiteral("obs%1").arg(i);
    candidato->GetAvaliacao()->SetObservacao(palavras.join(' '));
    // One word far wider than the interpretation column.
    candidato->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade)
        ->SetDescricao(QString(120, QLatin1Char('x')) + QStringLiteral(" fim"));

    const QString arquivo = FInstalacao.Caminho(QStringLiteral("longa.pdf"));
    // A null table code and description mean that no lookup succeeds and the "TABELA:" line stays
    // empty.
    ASSERT_TRUE(Gravar(*candidato, QString(), QString(), arquivo)) << FMensagem.toStdString();
    const QString texto = TextoDoPdf(arquivo);

    // The name is cut to 50 characters, then to what fits before "Data:".
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Nome:\\s+A{30,49}…\\s+Data:"))));
    EXPECT_FALSE(texto.contains(QStringLiteral("BB")));
    // The observation goes on over the lines left above the table, then "…".
    EXPECT_TRUE(texto.contains(Palavras({"Observações:", "obs1", "obs2"})));
    // The first word directly followed by "…" is the last one printed. A number past 30 means the
    // text ran over more than one line.
    const QRegularExpressionMatch ultima = QRegularExpression(QStringLiteral("\\bobs(\\d+)…")).match(texto);
    ASSERT_TRUE(ultima.hasMatch());
    EXPECT_GT(ultima.captured(1).toInt(), 30); // more than one line
    EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("\\bobs300\\b"))));
    // No character is lost in the split of the long word.
    int xis = 0;
    // Counts every run of five or more x's anywhere in the text, and the pieces of the long word
    // must add up to exactly 120.
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("x{5,}")).globalMatch(texto))
        xis += static_cast<int>(m.capturedLength());
    EXPECT_EQ(xis, 120);
    EXPECT_TRUE(texto.contains(QStringLiteral("fim")));
    // Without a table every lookup fails: titles without rows.
    for (const char *titulo : {"Elação-Depressão", "Impulsividade-Rigidez", "Predomínio", "Tensional"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(titulo))) << titulo;
    // Every row was dropped, so no variable label is printed.
    for (const char *variavel : {"DPv:", "DSs:", "CLM:", "Dif:", "MCL:"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(variavel))) << variavel;
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("TABELA:\\s*\\n"))));
}

TEST_F(FolhaRegistroPdf, TheLongestValuesStayInTheirPlacesAndInsideThePrintableArea)
{
    // Repeats texto and cuts the result to tamanho characters: repetir("ab", 5) gives "ababa".
    const auto repetir = [](const QString &texto, int tamanho) {
        QString r;
        while (r.size() < tamanho)
            r += texto;
        return r.left(tamanho);
    };
    auto candidato = Candidato(TMao::Esquerda);
    TAvaliacao &avaliacao = *candidato->GetAvaliacao();
    // Capitals are the widest letters; each list's longest choice.
    const QString nome = repetir(QStringLiteral("WANDERLEY MAXIMILIANO GUIMARÃES DE ALBUQUERQUE MONTENEGRO "), 100);
    candidato->SetNome(nome);
    candidato->SetTipoDocumento(QStringLiteral("RNE"));
    candidato->SetDocumento(QStringLiteral("12345678901234567890"));
    candidato->SetNaturalidade(repetir(QStringLiteral("SÃO JOSÉ DO WANDERLEY "), 50));
    candidato->SetSexo(TSexo::NaoInformado);
    candidato->SetEstadoCivil(QStringLiteral("Divorciado (a)"));
    candidato->SetGrauDeInstrucao(QStringLiteral("Ensino Fundamental Incompleto"));
    candidato->SetProfissao(repetir(QStringLiteral("MESTRE DE OBRAS WM "), 50));
    candidato->SetJaFezOTeste(true);
    candidato->SetMedicamentosUtilizados(repetir(QStringLiteral("Wellbutrin Maxalt "), 150));
    avaliacao.SetDataAplicacaoDoTeste(QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    avaliacao.SetDuracaoAplicacao(QStringLiteral("00:40"));
    avaliacao.SetMotivoAvaliacao(QStringLiteral("Avaliação para Porte de Arma"));
    const QString observacao = repetir(QStringLiteral("Demonstrou MUITA ansiedade no início da aplicação. "), 600);
    avaliacao.SetObservacao(observacao);
    // 180 characters in each section; the smallest sections cannot hold them in capitals.
    const QString interpretacao = repetir(QStringLiteral("Traçado firme e regular, com pressão constante. "), 180);
    TInterpretacoes &interpretacoes = avaliacao.GetInterpretacoes();
    // Odd types get the mixed-case text and even types the same text in capitals, which is wider.
    for (int k = 1; k <= 6; ++k)
        interpretacoes.ObterInterpretacaoPeloTipo(static_cast<TTipoDeInterpretacao>(k))
            ->SetDescricao(k % 2 ? interpretacao : interpretacao.toUpper());

    const QString arquivo = FInstalacao.Caminho(QStringLiteral("maior.pdf"));
    ASSERT_TRUE(Gravar(*candidato, QStringLiteral("DEM"), repetir(QStringLiteral("Tabela de demonstração "), 100), arquivo))
        << FMensagem.toStdString();
    const RLeituraPdf pdf = LerPdf(arquivo);
    // Guards against an empty or misread file before the checks on each item below.
    ASSERT_GT(pdf.Palavras.size(), 300);
    ASSERT_GT(pdf.Tracos.size(), 100);
    ASSERT_EQ(pdf.Imagens.size(), 2);

    // At least 5 mm from every edge of the paper.
    const double margem = 5 / 25.4 * 72;
    const QRectF imprimivel = QRectF(QPointF(0, 0), pdf.Pagina).adjusted(margem, margem, -margem, -margem);
    for (const auto &p : pdf.Palavras)
        EXPECT_TRUE(imprimivel.contains(p.Caixa)) << p.Texto.toStdString();
    for (const QRectF &imagem : pdf.Imagens)
        EXPECT_TRUE(imprimivel.contains(imagem));
    // Only a stroke's end points are checked, since a straight segment between two points inside
    // the rectangle stays inside it.
    for (const auto &t : pdf.Tracos)
        EXPECT_TRUE(imprimivel.contains(t.Linha.p1()) && imprimivel.contains(t.Linha.p2()))
            << t.Linha.x1() << "," << t.Linha.y1() << " " << t.Linha.x2() << "," << t.Linha.y2();

    // No text over another text, a line or a picture.
    for (qsizetype i = 0; i < pdf.Palavras.size(); ++i) {
        const auto &p = pdf.Palavras[i];
        for (qsizetype j = i + 1; j < pdf.Palavras.size(); ++j)
            EXPECT_FALSE(Sobrepoem(p.Caixa, pdf.Palavras[j].Caixa))
                << p.Texto.toStdString() << " / " << pdf.Palavras[j].Texto.toStdString();
        for (const auto &t : pdf.Tracos)
            EXPECT_FALSE(Cruza(t, p.Caixa)) << p.Texto.toStdString() << " " << p.Caixa.top() << "-" << p.Caixa.bottom()
                                            << " " << t.Linha.x1() << "," << t.Linha.y1() << " " << t.Linha.x2() << ","
                                            << t.Linha.y2();
        for (const QRectF &imagem : pdf.Imagens)
            EXPECT_FALSE(Sobrepoem(p.Caixa, imagem)) << p.Texto.toStdString();
    }

    // What did not fit ends in "…"; the short values are whole.
    const QString texto = TextoDoPdf(arquivo);
    // Short values must appear whole, next to their labels.
    for (const QStringList &inteiro : QList<QStringList>{{"Data:", "10/01/2026"},
                                                          {"Duração:", "00:40"},
                                                          {"Documento:", "RNE", "/"},
                                                          {"Sexo:", "Não", "Informado"},
                                                          {"Estado", "Civil:", "Divorciado", "(a)"},
                                                          {"Escolaridade:", "Ensino", "Fundamental", "Incompleto"},
                                                          {"Mão", "Dominante:", "Esquerda"},
                                                          {"Já", "fez", "este", "teste?", "Sim"},
                                                          {"Motivo:", "Avaliação", "para", "Porte", "de", "Arma"}})
        EXPECT_TRUE(texto.contains(Palavras(inteiro))) << inteiro.join(' ').toStdString();
    // Each long value must start as typed and end in "…" on the same line, while the observation
    // may first run over several lines.
    for (const char *cortado : {"Nome:\\s+WANDERLEY[^\\n]*…", "Documento:\\s+RNE / \\d+…", "Naturalidade:\\s+SÃO[^\\n]*…",
                                "Profissão:\\s+MESTRE[^\\n]*…", "Quais\\?\\s+Wellbutrin[^\\n]*…", "TABELA:\\s+TABELA[^\\n]*…",
                                "Observações:[\\s\\S]*ansiedade[^\\n]*…"})
        EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(cortado)))) << cortado;
    // The interpretations that fit their sections are whole; the longest end
    // in "…". Read from the interpretation column alone (X8 = 6.08 inches).
    const QString coluna = TextoDoPdf(arquivo, QRectF(QPointF(6.1 * 72, 0), pdf.Pagina));
    // The three mixed-case sections fit and print whole, and at least one capital section must end
    // in "…".
    EXPECT_EQ(coluna.count(Palavras(interpretacao.trimmed().split(' '))), 3) << coluna.toStdString();
    EXPECT_TRUE(coluna.contains(QRegularExpression(QStringLiteral("TRAÇADO[^\\n]*…"))));

    // Moved, not shrunk: the frame is 7.8 inches wide.
    double maisLargo = 0;
    // The widest horizontal extent of any stroke is the frame, 7.8 × 72 = 561.6 points, so fitting
    // the sheet onto the page kept its scale.
    for (const auto &t : pdf.Tracos)
        maisLargo = std::max(maisLargo, std::abs(t.Linha.dx()));
    EXPECT_NEAR(maisLargo, 7.8 * 72, 0.05);

    // The sheet changes nothing of what is kept.
    EXPECT_EQ(candidato->GetNome(), nome);
    EXPECT_EQ(avaliacao.GetObservacao(), observacao.trimmed());
    EXPECT_EQ(interpretacoes.FindInterpretacaoPeloTipo(TTipoDeInterpretacao::TonusVital)->GetDescricao(),
              interpretacao.trimmed());
}

TEST_F(FolhaRegistroPdf, TheTextCopiesWithItsBlanks)
{
    auto candidato = Candidato(TMao::Direita);
    candidato->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Agressividade)
        ->SetDescricao(QStringLiteral("Sem recuo.\n  Recuo  de dois\tespaços"));
    const QString arquivo = FInstalacao.Caminho(QStringLiteral("espacos.pdf"));
    ASSERT_TRUE(Gravar(*candidato, QStringLiteral("DEM"), QStringLiteral("Demonstração"), arquivo));

    // MuPDF reads each run of text through the fonts' ToUnicode maps.
    const RLeituraPdf pdf = LerPdf(arquivo);
    // Spans are joined by newlines only for the tab check, while the line checks below look for
    // whole spans.
    const QString tudo = pdf.Textos.join(QLatin1Char('\n'));
    EXPECT_FALSE(tudo.contains(QLatin1Char('\t')));
    // Each entry must equal one whole span, so a blank dropped or added inside a run fails.
    for (const char *linha : {"FOLHA DE REGISTRO", "PSICODIAGNÓSTICO TRAVENÁTICO - QVT", "Nome: ",
                              "Maria da Conceição Teixeira", "Mão Temperamental", "Sem recuo.",
                              // Leading blanks and runs kept, the tab as two blanks.
                              "  Recuo  de dois  espaços"})
        EXPECT_TRUE(pdf.Textos.contains(QString::fromUtf8(linha))) << linha;
    // And so does poppler.
    const QString texto = TextoDoPdf(arquivo);
    EXPECT_FALSE(texto.contains(QLatin1Char('\t')));
    EXPECT_TRUE(texto.contains(QStringLiteral("FOLHA DE REGISTRO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Maria da Conceição Teixeira")));
}

TEST(CorrigirEspacosDoPdf, MapsTheBlankGlyphBackToTheBlank)
{
    // Only destination codes inside beginbfrange/endbfrange and beginbfchar/endbfchar sections may
    // change, from <0009> to <0020>. The first line lies outside any section. A range whose single
    // destination covers several consecutive codes keeps it, because each code of the run maps to
    // the next destination value. A source code <0009> is never touched.
    QByteArray pdf = QByteArrayLiteral("<0009> <0009> <0009>\n" // not a map: left alone
                                       "4 beginbfrange\n"
                                       "<0000> <0000> <0000>\n"
                                       "<0001> <0004> [<0041> <0009> <0042> <0009> ]\n"
                                       "<0005> <0005> <0009>\n"
                                       "<0006> <0010> <0009>\n" // consecutive codes from the tab
                                       "endbfrange\n"
                                       "2 beginbfchar\n"
                                       "<0009> <0043>\n"
                                       "<0011> <0009>\n"
                                       "endbfchar\n");
    const qsizetype tamanho = pdf.size();
    // Four destinations change: the two inside the array, the one-code range and the bfchar entry
    // for <0011>.
    EXPECT_EQ(CorrigirEspacosDoPdf(pdf), 4);
    // Each replacement has the same length, so the byte size and every offset after it stay the
    // same.
    EXPECT_EQ(pdf.size(), tamanho);
    EXPECT_EQ(pdf, QByteArrayLiteral("<0009> <0009> <0009>\n"
                                     "4 beginbfrange\n"
                                     "<0000> <0000> <0000>\n"
                                     "<0001> <0004> [<0041> <0020> <0042> <0020> ]\n"
                                     "<0005> <0005> <0020>\n"
                                     "<0006> <0010> <0009>\n"
                                     "endbfrange\n"
                                     "2 beginbfchar\n"
                                     "<0009> <0043>\n"
                                     "<0011> <0020>\n"
                                     "endbfchar\n"));
}

TEST_F(FolhaRegistroPdf, ALeftHandedExamineeSwapsTheHandColours)
{
    for (TMao dominante : {TMao::Direita, TMao::Esquerda}) {
        SCOPED_TRACE(NomeMao(dominante).toStdString());
        auto candidato = Candidato(dominante);
        const QString arquivo = FInstalacao.Caminho(QStringLiteral("mao%1.pdf").arg(static_cast<int>(dominante)));
        ASSERT_TRUE(Gravar(*candidato, QStringLiteral("DEM"), QStringLiteral("Demonstração"), arquivo));
        const QImage pagina = PaginaDoPdf(arquivo);
        ASSERT_FALSE(pagina.isNull());
        // The temperamental caption is always red-tinted and the reactive one always blue-tinted,
        // while the two hand captions swap colours with the dominant hand.
        const bool destro = dominante == TMao::Direita;
        const auto corEsquerda = destro ? Avermelhado : Azulado;
        const auto corDireita = destro ? Azulado : Avermelhado;

        // W = 7.8; X1 = 0.2 + 0.1892 W = 1.6758; X4 = X1 + 0.1049 W = 2.4940;
        // X6 = X4 + 0.1 W = 3.2740; X7 = X6 + 0.1801 W = 4.6788;
        // Y1 = 1.73 + 0.02913 W = 1.9572. Captions at Y1 + 0.05, 7 points
        // (about 0.1 inch) high; 100 pixels per inch. The sheet lies 5 mm
        // down the paper, and its frame, 1.5 points thick at most, 5 mm in
        // from the left edge.
        const double dx = 5 / 25.4 - (0.2 - 1.5 / 72);
        const double dy = 5 / 25.4;
        // Converts inches on the sheet to a 12-pixel-high box on the 100 ppi image, enough for a
        // 7-point caption. The left-hand caption box starts at about pixel (181, 220).
        const auto caixa = [&](double x, double y, double largura) {
            return QRect(int((x + dx) * 100), int((y + dy) * 100), int(largura * 100), 12);
        };
        const QRect mEsquerda = caixa(1.6758 + 0.12, 1.9572 + 0.05, 0.6);
        const QRect mDireita = caixa(2.4940 + 0.17, 1.9572 + 0.05, 0.5);
        const QRect temperamental = caixa(3.2740 + 0.22, 1.9572 + 0.05, 1.0);
        const QRect reacional = caixa(4.6788 + 0.4, 1.9572 + 0.05, 0.8);
        EXPECT_GT(ContarPixels(pagina, mEsquerda, corEsquerda), 10);
        EXPECT_EQ(ContarPixels(pagina, mEsquerda, corDireita), 0);
        EXPECT_GT(ContarPixels(pagina, mDireita, corDireita), 10);
        EXPECT_EQ(ContarPixels(pagina, mDireita, corEsquerda), 0);
        EXPECT_GT(ContarPixels(pagina, temperamental, Avermelhado), 10);
        EXPECT_EQ(ContarPixels(pagina, temperamental, Azulado), 0);
        EXPECT_GT(ContarPixels(pagina, reacional, Azulado), 10);
        EXPECT_EQ(ContarPixels(pagina, reacional, Avermelhado), 0);

        // Section 1: S0 = 1.73 + 0.0922 W = 2.44916, y = S0 + 0.05; the point
        // of row k is at y + 0.32 + 0.16 k. Step (X8 - X6) / 24 = 0.3602 W / 24
        // = 0.117065; x(n) = X6 + (n + 12) step. Left points: rows 0 (2),
        // 1 (0), 3 (12); right points: rows 0 to 4 (-1, 3, 4, -12, 1).
        const double y = 2.44916 + 0.05;
        const auto yLinha = [&](int k) { return y + 0.32 + 0.16 * k; };
        // For example, xTetron(6) = 3.2740 + 18 × 0.117065 ≈ 5.381 inches, and yLinha(2) = 2.49916
        // + 0.64 = 3.13916 inches.
        const auto xTetron = [](int n) { return 3.2740 + (n + 12) * 0.117065; };
        // A 7 by 7 pixel box centred on the point, allowing for rounding of the line's position.
        const auto perto = [&](double x, double yy) {
            return QRect(int((x + dx) * 100) - 3, int((yy + dy) * 100) - 3, 7, 7);
        };
        // The left line from row 1 (tetron 0) to row 3 (12) passes x(6) at row 2.
        const QRect naEsquerda = perto(xTetron(6), yLinha(2));
        EXPECT_GT(ContarPixels(pagina, naEsquerda, corEsquerda), 0);
        EXPECT_EQ(ContarPixels(pagina, naEsquerda, corDireita), 0);
        // The right line from row 2 (4) to row 3 (-12) passes x(-4) halfway.
        const QRect naDireita = perto(xTetron(-4), (yLinha(2) + yLinha(3)) / 2);
        EXPECT_GT(ContarPixels(pagina, naDireita, corDireita), 0);
        EXPECT_EQ(ContarPixels(pagina, naDireita, corEsquerda), 0);
    }
}

TEST_F(FolhaRegistroPdf, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    auto candidato = Candidato(TMao::Direita);
    // A regular file stands where the folder should be, so the destination path below it cannot be
    // created.
    const QString arquivoComum = FInstalacao.Caminho(QStringLiteral("comum.txt"));
    WriteFileBytes(arquivoComum, "texto");
    const QString destino = arquivoComum + QStringLiteral("/folha.pdf");
    EXPECT_FALSE(Gravar(*candidato, QStringLiteral("DEM"), QString(), destino));
    EXPECT_TRUE(FMensagem.startsWith(QStringLiteral("Não foi possível gravar o arquivo [%1]: ").arg(destino)))
        << FMensagem.toStdString();
    // The failure leaves no partial PDF behind and does not alter the file in the way.
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_EQ(ReadFileBytes(arquivoComum), QByteArray("texto"));
}

TEST(PaginaImpressao, WrapsAtBlanksAndLineBreaksKeepingEveryCharacter)
{
    QImage folha(800, 100, QImage::Format_RGB32);
    // 3937 dots per metre is 100 per inch, so font sizes map to pixels as on a 100 ppi page.
    folha.setDotsPerMeterX(3937); // 100 per inch
    folha.setDotsPerMeterY(3937);
    QPainter painter(&folha);
    TPaginaImpressao pagina(painter, folha);
    pagina.SetFonte(8);
    // The width of "aaaa bbbb" plus a hair, so that text fits exactly on one line and anything
    // longer must break.
    const double largura = pagina.LarguraTexto(QStringLiteral("aaaa bbbb")) + 0.001;

    struct Caso
    {
        QString Texto;
        QStringList Linhas;
    };
    // An empty text still gives one empty line, and \r\n counts as one break. "aaaa\tbbbb" breaks
    // because its two blanks make it wider than the limit. Blanks at a break, including trailing
    // ones, are dropped.
    const Caso casos[] = {
        {QString(), {QString()}},
        {QStringLiteral("aaaa bbbb"), {"aaaa bbbb"}},
        {QStringLiteral("aaaa bbbb cccc"), {"aaaa bbbb", "cccc"}},
        {QStringLiteral("aaaa\r\nbbbb\ncccc"), {"aaaa", "bbbb", "cccc"}},
        {QStringLiteral("aaaa\n\nbbbb"), {"aaaa", "", "bbbb"}},
        // Blanks stay as typed, a tab is two of them; where a line breaks
        // its blanks go.
        {QStringLiteral("aa  bb"), {"aa  bb"}},
        {QStringLiteral("  aa\n   bb"), {"  aa", "   bb"}},
        {QStringLiteral("a\tb"), {"a  b"}},
        {QStringLiteral("aaaa\tbbbb"), {"aaaa", "bbbb"}},
        {QStringLiteral("aaaa   bbbb  cc"), {"aaaa", "bbbb  cc"}},
        {QStringLiteral("aaaa bbbb   "), {"aaaa bbbb"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(pagina.QuebrarTexto(c.Texto, largura), c.Linhas) << c.Texto.toStdString();

    // A blank-free word wider than the limit is split between characters, with no character lost
    // or added and every piece within the width.
    const QString longa(40, QLatin1Char('m'));
    const QStringList partes = pagina.QuebrarTexto(longa, largura);
    EXPECT_GT(partes.size(), 1);
    EXPECT_EQ(partes.join(QString()), longa);
    for (const QString &p : partes)
        EXPECT_LE(pagina.LarguraTexto(p), largura);
}

TEST(PaginaImpressao, TheSheetKeepsClearOfThePaperEdgesWithItsProportions)
{
    // The record sheet's area: the frame from 0.2 to 8.0 inches, 10.68 high.
    const QRectF area(QPointF(0.18, 0), QPointF(8.02, 10.68));
    const double margem = 5 / 25.4;
    struct Caso
    {
        const char *Nome;
        QPageSize::PageSizeId Papel;
        QMarginsF MargensMm;
        bool Reduz;
    };
    // A4 is 8.27 × 11.69 inches, and the area plus two margins needs 7.84 + 0.39 = 8.23 by 10.68 +
    // 0.39 = 11.07, which fits. Letter, 11 inches high, does not fit. A4 with 10 mm margins leaves
    // 8.27 − 0.79 = 7.48 inches of width, less than 7.84, so that case must shrink too.
    const Caso casos[] = {
        {"A4 without margins", QPageSize::A4, {}, false},
        {"Letter", QPageSize::Letter, {}, true},
        {"A4 printing from 10 mm", QPageSize::A4, {10, 10, 10, 10}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        // The PDF is written to memory, and only the painter's transform is examined.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(c.Papel), QPageLayout::Portrait, c.MargensMm, QPageLayout::Millimeter));
        QPainter painter(&pdf);
        TPaginaImpressao pagina(painter, pdf);
        pagina.Enquadrar(area);

        // Enquadrar expresses its fit as the painter's transform. Equal scales keep the
        // proportions, and a scale below 1 means the sheet was reduced.
        const QTransform t = painter.transform();
        EXPECT_DOUBLE_EQ(t.m11(), t.m22());
        EXPECT_EQ(t.m11() < 1, c.Reduz);
        // Where the area lands on the paper, in inches.
        const QRectF naFolha(t.mapRect(QRectF(area.topLeft() * pdf.logicalDpiX(), area.bottomRight() * pdf.logicalDpiX())));
        const QRectF emPolegadas(naFolha.topLeft() / pdf.logicalDpiX(), naFolha.bottomRight() / pdf.logicalDpiX());
        const QRectF papel = pdf.pageLayout().fullRect(QPageLayout::Inch);
        const QRectF imprimivel = pdf.pageLayout().paintRect(QPageLayout::Inch);
        const QRectF sobreOPapel = emPolegadas.translated(imprimivel.topLeft());
        // The tiny tolerances absorb floating-point rounding at the edges.
        EXPECT_TRUE(papel.adjusted(margem, margem, -margem, -margem).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(sobreOPapel));
        EXPECT_TRUE(imprimivel.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(sobreOPapel));
        if (!c.Reduz) {
            // Moved as little as it must: down to the margin, the left edge
            // just in from it.
            EXPECT_NEAR(sobreOPapel.top(), margem, 1e-9);
            EXPECT_NEAR(sobreOPapel.left(), margem, 1e-9);
        }
        // Ends painting so the page is finished while the writer and buffer still exist.
        painter.end();
    }
}
