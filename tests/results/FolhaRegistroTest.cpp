#include "CasosDemonstracao.h"
#include "ResultadosTeste.h"

#include "model/Interpretacao.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace casos;

namespace {

// A regular expression matching the words in order, with any blanks between.
QRegularExpression Palavras(const QStringList &palavras)
{
    QStringList partes;
    for (const QString &p : palavras)
        partes << QRegularExpression::escape(p);
    return QRegularExpression(partes.join(QStringLiteral("\\s+")));
}

QString TextoDoPdf(const QString &arquivo)
{
    QByteArray saida;
    QByteArray erros;
    EXPECT_EQ(Executar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")}, &saida, &erros),
              0)
        << erros.toStdString();
    return QString::fromUtf8(saida);
}

// The page rendered at 100 pixels per inch.
QImage PaginaDoPdf(const QString &arquivo)
{
    const QString base = arquivo + QStringLiteral(".render");
    QByteArray erros;
    EXPECT_EQ(Executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                     QStringLiteral("-singlefile"), arquivo, base},
                       nullptr, &erros),
              0)
        << erros.toStdString();
    return QImage(base + QStringLiteral(".png"));
}

class FolhaRegistroPdf : public ::testing::Test
{
protected:
    FolhaRegistroPdf()
        : FInstalacao(BancoTetronsDemonstracao())
    {
    }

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
        TDiagnostico diagnostico;
        diagnostico.MaoDominante = candidato.GetMaoDominante();
        TImagemDiagnostico cabecalho;
        cabecalho.Imagem = QImage(730, 85, QImage::Format_RGB32);
        diagnostico.montarCabecalho(cabecalho);
        diagnostico.montarListaDeVariaveis(candidato);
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
    TInterpretacoes &interpretacoes = candidato->GetAvaliacao()->GetInterpretacoes();
    interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::TonusVital)
        ->SetDescricao(QStringLiteral("Tônus vital equilibrado."));
    interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::PredominioTensional)
        ->SetDescricao(QStringLiteral("Predomínio de rigidez moderada."));

    const QString arquivo = FInstalacao.Caminho(QStringLiteral("folha.pdf"));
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
    for (const QStringList &c : campos)
        EXPECT_TRUE(texto.contains(Palavras(c))) << c.join(' ').toStdString();

    // Every section in order: its titles, then its rows.
    const QStringList analises = {"Elação-Depressão",   "Hetero-Agressividade", "Extra-Intratensão",
                                  "Emotividade",        "Excitação-Inibição",   "Impulsividade-Rigidez"};
    const QStringList interpretacoesNomes = {"Tônus Vital",     "Agressividade",      "Reação Vivencial",
                                             "Emotividade",     "Dimensão Tensional", "Predomínio Tensional"};
    qsizetype posicao = texto.indexOf(QStringLiteral("INTERPRETAÇÃO"));
    for (const RCasoAnalise &caso : kCasos) {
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
    candidato->SetNome(QString(50, QLatin1Char('A')) + QString(50, QLatin1Char('B')));
    QStringList palavras;
    for (int i = 1; i <= 300; ++i)
        palavras << QStringLiteral("obs%1").arg(i);
    candidato->GetAvaliacao()->SetObservacao(palavras.join(' '));
    // One word far wider than the interpretation column.
    candidato->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade)
        ->SetDescricao(QString(120, QLatin1Char('x')) + QStringLiteral(" fim"));

    const QString arquivo = FInstalacao.Caminho(QStringLiteral("longa.pdf"));
    ASSERT_TRUE(Gravar(*candidato, QString(), QString(), arquivo)) << FMensagem.toStdString();
    const QString texto = TextoDoPdf(arquivo);

    // The name is cut to 50 characters.
    EXPECT_TRUE(texto.contains(QString(50, QLatin1Char('A'))));
    EXPECT_FALSE(texto.contains(QString(50, QLatin1Char('A')) + QLatin1Char('B')));
    EXPECT_FALSE(texto.contains(QStringLiteral("BB")));
    // The observation goes on over many lines, to its last word.
    EXPECT_TRUE(texto.contains(Palavras({"Observações:", "obs1", "obs2"})));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\bobs300\\b"))));
    // No character is lost in the split of the long word.
    int xis = 0;
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("x{5,}")).globalMatch(texto))
        xis += static_cast<int>(m.capturedLength());
    EXPECT_EQ(xis, 120);
    EXPECT_TRUE(texto.contains(QStringLiteral("fim")));
    // Without a table every lookup fails: titles without rows.
    for (const char *titulo : {"Elação-Depressão", "Impulsividade-Rigidez", "Predomínio", "Tensional"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(titulo))) << titulo;
    for (const char *variavel : {"DPv:", "DSs:", "CLM:", "Dif:", "MCL:"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(variavel))) << variavel;
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("TABELA:\\s*\\n"))));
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
        const bool destro = dominante == TMao::Direita;
        const auto corEsquerda = destro ? Avermelhado : Azulado;
        const auto corDireita = destro ? Azulado : Avermelhado;

        // W = 7.8; X1 = 0.2 + 0.1892 W = 1.6758; X4 = X1 + 0.1049 W = 2.4940;
        // X6 = X4 + 0.1 W = 3.2740; X7 = X6 + 0.1801 W = 4.6788;
        // Y1 = 1.73 + 0.02913 W = 1.9572. Captions at Y1 + 0.05, 7 points
        // (about 0.1 inch) high; 100 pixels per inch.
        const auto caixa = [](double x, double y, double largura) {
            return QRect(int(x * 100), int(y * 100), int(largura * 100), 12);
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
        const auto xTetron = [](int n) { return 3.2740 + (n + 12) * 0.117065; };
        const auto perto = [](double x, double yy) { return QRect(int(x * 100) - 3, int(yy * 100) - 3, 7, 7); };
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
    const QString arquivoComum = FInstalacao.Caminho(QStringLiteral("comum.txt"));
    WriteFileBytes(arquivoComum, "texto");
    const QString destino = arquivoComum + QStringLiteral("/folha.pdf");
    EXPECT_FALSE(Gravar(*candidato, QStringLiteral("DEM"), QString(), destino));
    EXPECT_TRUE(FMensagem.startsWith(QStringLiteral("Não foi possível gravar o arquivo [%1]: ").arg(destino)))
        << FMensagem.toStdString();
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_EQ(ReadFileBytes(arquivoComum), QByteArray("texto"));
}

TEST(PaginaImpressao, WrapsAtBlanksAndLineBreaksKeepingEveryCharacter)
{
    QImage folha(800, 100, QImage::Format_RGB32);
    folha.setDotsPerMeterX(3937); // 100 per inch
    folha.setDotsPerMeterY(3937);
    QPainter painter(&folha);
    TPaginaImpressao pagina(painter, folha);
    pagina.SetFonte(8);
    const double largura = pagina.LarguraTexto(QStringLiteral("aaaa bbbb")) + 0.001;

    struct Caso
    {
        QString Texto;
        QStringList Linhas;
    };
    const Caso casos[] = {
        {QString(), {QString()}},
        {QStringLiteral("aaaa bbbb"), {"aaaa bbbb"}},
        {QStringLiteral("aaaa bbbb cccc"), {"aaaa bbbb", "cccc"}},
        {QStringLiteral("aaaa\r\nbbbb\ncccc"), {"aaaa", "bbbb", "cccc"}},
        {QStringLiteral("aaaa\n\nbbbb"), {"aaaa", "", "bbbb"}},
        // A tab is two blanks, and blanks only separate words.
        {QStringLiteral("aaaa\tbbbb"), {"aaaa bbbb"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(pagina.QuebrarTexto(c.Texto, largura), c.Linhas) << c.Texto.toStdString();

    const QString longa(40, QLatin1Char('m'));
    const QStringList partes = pagina.QuebrarTexto(longa, largura);
    EXPECT_GT(partes.size(), 1);
    EXPECT_EQ(partes.join(QString()), longa);
    for (const QString &p : partes)
        EXPECT_LE(pagina.LarguraTexto(p), largura);
}
