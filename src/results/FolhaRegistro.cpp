/*
 * Draws the printed record sheet of an examinee's assessment through a page object measured in
 * inches. The sheet has a header with two logos, the table description and a box of examinee and
 * assessment fields. Below it is a result table of six analysis sections, each with the diagnostic
 * rows of both hands, a line per hand over a -12 to +12 tetron scale, and the interpretation text.
 * visualizarFolha stores the examinee, the diagnostic and the table code, fixes the margins and
 * hands a drawing callback to the print object. That callback builds FPagina, draws
 * montarCabecalho and then montarFolhaRegistro, and drops FPagina on exit, so the drawing helpers
 * work only inside it. montarFolhaRegistro calls definirTipoDeAnalise on the shared TDiagnostico
 * once per section, so the diagnostic is left on type 6 afterwards.
 */
#include "FolhaRegistro.h"

#include "Diagnostico.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/Interpretacao.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QString DataCurta(const QDateTime &data)
{
    // A null date gives an empty text, so the field stays blank instead of showing an invalid
    // date.
    return data.isNull() ? QString() : data.date().toString(kFormatoData);
}

// Line widths of the page model.
constexpr int kFina = 1;
constexpr int kGrossa = 3;

// Blank kept between a value and the next text, a line or a picture
// (inches; more than a blank of the 8-point font, so that words stay apart).
constexpr double kFolga = 0.04;

// Top of the result table and the bottoms of its head and six sections.
constexpr double kTopoTabela = 1.73;
std::array<double, 7> FundosDasSecoes(double largura)
{
    std::array<double, 7> S{};
    S[0] = kTopoTabela + 0.0922 * largura;
    const double alturas[] = {0.143204, 0.174757, 0.218447, 0.145631, 0.23, 0.140777};
    for (std::size_t k = 1; k <= 6; ++k)
        S[k] = S[k - 1] + alturas[k - 1] * largura;
    return S;
}

// Columns of the examinee box. The date, a standard document and the longest
// choices of the lists fit beside their labels with a blank to spare.
constexpr double kXNome = 0.25;
constexpr double kXData = 4.0;
constexpr double kXMeio = 5.1;      // Duração, Sexo
constexpr double kXDireita = 6.4;   // Dta Nasc, Estado Civil, Mão Dominante
constexpr double kXNaturalidade = 2.2;
constexpr double kXProfissao = 3.0;
constexpr double kXMotivo = 2.0;

// First line of an interpretation below its section's title.
constexpr double kTopoInterpretacao = 0.13;

} // namespace

const QString TFolhaRegistro::TITULO_DOCUMENTO = QStringLiteral("DORV - Resultado da Mensuração");

// The resources live in this static library: register them before use.
static void CarregarLogos()
{
    // A function-local static is initialised once, so Q_INIT_RESOURCE runs at most once however
    // many times a logo is loaded.
    static const bool carregados = [] {
        Q_INIT_RESOURCE(logos);
        return true;
    }();
    (void)carregados;
}

QImage LogoProduto()
{
    CarregarLogos();
    // If the resource cannot be read, the QImage is null with width and height 0, and
    // montarCabecalho then gives it no room.
    return QImage(QStringLiteral(":/logos/produto.png"));
}

QImage LogoFabricante()
{
    CarregarLogos();
    return QImage(QStringLiteral(":/logos/fabricante.png"));
}

TFolhaRegistro::TFolhaRegistro(std::unique_ptr<TImpressaoFolha> impressao)
    : FImpressao(std::move(impressao))
{
    // Every drawing goes through FImpressao, so the object cannot work without it.
    DORV_ASSERT(FImpressao != nullptr, QStringLiteral("A folha de registro precisa de um objeto de impressão."));
    // The sheet opens in a preview, reports progress as a percentage and carries TITULO_DOCUMENTO
    // as its title.
    FImpressao->Visualizar = true;
    FImpressao->MostrarProgresso = true;
    FImpressao->ProgressoEmPercentual = true;
    FImpressao->Titulo = TITULO_DOCUMENTO;
}

TFolhaRegistro::~TFolhaRegistro() = default;

TPaginaImpressao &TFolhaRegistro::Pagina() const
{
    // FPagina exists only while the callback of visualizarFolha runs; any helper called outside it
    // fails here.
    DORV_ASSERT(FPagina != nullptr, QStringLiteral("A folha de registro só é desenhada dentro de visualizarFolha."));
    return *FPagina;
}

bool TFolhaRegistro::visualizarFolha(TCandidato &candidato, TDiagnostico &diagnostico, const QString &tabela,
                                     const QImage &logoProduto, const QImage &logoFabricante,
                                     const QString &descricaoTabela)
{
    DORV_ASSERT(candidato.GetAvaliacao() != nullptr, QStringLiteral("O candidato não possui avaliação."));
    FCandidato = &candidato;
    FDiagnostico = &diagnostico;
    FTabela = tabela;
    // Margins are in inches. The left and right ones give the table width W = 7.8, and every
    // column and section bottom is scaled from W.
    FMargemSuperior = 0.1;
    FMargemInferior = 10.5;
    FMargemEsquerda = 0.2;
    FMargemDireita = 8.0;
    FImpressao->Orientacao = QPageLayout::Portrait;
    FImpressao->PassoProgresso = 10;

    // The result of Executar is returned as the result of visualizarFolha.
    return FImpressao->Executar([&](QPainter &painter, QPaintDevice &dispositivo) {
        FPagina = std::make_unique<TPaginaImpressao>(painter, dispositivo);
        // The whole sheet, the frame lines' thickness included, clear of the
        // paper's edges.
        const double folgaLinha = TPaginaImpressao::LARGURA_UNIDADE * kGrossa;
        // The frame spans the margins plus one thick line width on each side, from the top of the
        // page down to the bottom of the last section.
        FPagina->Enquadrar(QRectF(QPointF(FMargemEsquerda - folgaLinha, 0),
                                  QPointF(FMargemDireita + folgaLinha,
                                          FundosDasSecoes(FMargemDireita - FMargemEsquerda)[6] + folgaLinha)));
        // The preview may ask for the page again; each drawing starts afresh.
        struct Fim
        {
            std::unique_ptr<TPaginaImpressao> &Pagina;
            // The destructor runs on a normal return and when drawing throws, so FPagina never
            // outlives the painter it was built on.
            ~Fim() { Pagina.reset(); }
        } fim{FPagina};
        // The header is drawn first, then the table; both read only the examinee, diagnostic and
        // table code stored above.
        montarCabecalho(descricaoTabela, logoProduto, logoFabricante);
        montarFolhaRegistro();
    });
}

double TFolhaRegistro::obterTamanhoEmPolegadas(const QString &texto) const
{
    return Pagina().LarguraTexto(texto);
}

double TFolhaRegistro::obterCentro(const QString &texto, double esquerda, double direita) const
{
    // Example: a text 0.2 wide between 1.676 and 2.066 starts at 1.676 + (0.39 - 0.2) / 2 = 1.771.
    // A text wider than the span starts left of esquerda.
    return esquerda + (direita - esquerda - obterTamanhoEmPolegadas(texto)) / 2;
}

void TFolhaRegistro::imprimirCabecalho(const QString &rotulo, const QString &valor, bool quebrar, double x, double &y,
                                       double limite, double fundo)
{
    TPaginaImpressao &pagina = Pagina();
    pagina.SetCor(Qt::black);
    pagina.SetFonte(8, true);
    pagina.Texto(x, y, rotulo);
    // The value starts 0.125 after the bold label and must end kFolga before the limit, which is
    // the x of the next field or the frame.
    const double xValor = x + obterTamanhoEmPolegadas(rotulo) + 0.125;
    const double largura = limite - kFolga - xValor;
    pagina.SetFonte(8);
    if (!quebrar) {
        // Without wrapping, the value is cut to one line of the available width and y is left
        // unchanged.
        pagina.Texto(xValor, y, pagina.TextoNaLargura(valor.trimmed(), largura));
        return;
    }
    // A wrapped value begins 0.1 lower than its label.
    y += 0.1;
    const QStringList linhas = pagina.QuebrarTexto(valor.trimmed(), largura);
    const double altura = pagina.AlturaLinha();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i > 0)
            y += altura;
        // The text goes on where the next line would pass the bottom.
        const bool ultima = i + 1 < linhas.size() && y + 2 * altura > fundo - kFolga;
        pagina.Texto(xValor, y, pagina.TextoNaLargura(linhas.at(i), largura, ultima));
        if (ultima)
            break;
    }
}

void TFolhaRegistro::montarCabecalho(const QString &descricaoTabela, const QImage &logoProduto,
                                     const QImage &logoFabricante)
{
    TPaginaImpressao &pagina = Pagina();
    const double L = FMargemEsquerda;
    const double R = FMargemDireita;

    const double w1 = logoFabricante.width() / PIXELS_POR_POLEGADA_LOGOS;
    const double h1 = logoFabricante.height() / PIXELS_POR_POLEGADA_LOGOS;
    const double w2 = logoProduto.width() / PIXELS_POR_POLEGADA_LOGOS;
    const double h2 = logoProduto.height() / PIXELS_POR_POLEGADA_LOGOS;
    pagina.Imagem(R - w1, 0, w1, h1, logoFabricante);
    // Both logos hang from the top edge: the manufacturer's against the right margin, the
    // product's 0.1 to its left.
    pagina.Imagem(R - w1 - w2 - 0.1, 0, w2, h2, logoProduto);

    pagina.SetCor(Qt::black);
    pagina.SetFonte(12, true);
    pagina.Texto(L, 0, QStringLiteral("FOLHA DE REGISTRO"));
    pagina.Texto(L, 0.23, QStringLiteral("PSICODIAGNÓSTICO TRAVENÁTICO - QVT"));
    pagina.SetFonte(10, true);
    pagina.Texto(L, 0.44, QStringLiteral("TABELA: "));
    pagina.SetFonte(10);
    // Ends before the product logo, which comes down beside it.
    const double xLogoProduto = R - w1 - w2 - 0.1;
    const double xDescricao = L + 0.65;
    // The description ends kFolga before the product logo, or before the right margin when there
    // is no product logo.
    pagina.Texto(xDescricao, 0.44,
                 pagina.TextoNaLargura(descricaoTabela.toUpper(),
                                       (logoProduto.isNull() ? R : xLogoProduto) - kFolga - xDescricao));

    // The field box starts 0.1 below the manufacturer logo and ends where the result table begins.
    pagina.Retangulo(L, h1 + 0.1, R, kTopoTabela, kFina, Qt::white);

    const TCandidato &c = *FCandidato;
    const TAvaliacao &a = *c.GetAvaliacao();
    pagina.SetFonte(8);
    double y = h1 + 0.125;
    // Each value ends before the next field of its row, the last before the frame.
    imprimirCabecalho(QStringLiteral("Nome: "), c.GetNome().left(50), false, kXNome, y, kXData);
    imprimirCabecalho(QStringLiteral("Data: "), DataCurta(a.GetDataAplicacaoDoTeste()), false, kXData, y, kXMeio);
    imprimirCabecalho(QStringLiteral("Duração: "), a.GetDuracaoAplicacao(), false, kXMeio, y, kXDireita);
    imprimirCabecalho(QStringLiteral("Dta Nasc: "), DataCurta(c.GetDataNascimento()), false, kXDireita, y, R);
    y += 0.125;
    imprimirCabecalho(QStringLiteral("Documento: "), c.GetTipoDocumento() + QStringLiteral(" / ") + c.GetDocumento(),
                      false, kXNome, y, kXNaturalidade);
    imprimirCabecalho(QStringLiteral("Naturalidade: "), c.GetNaturalidade().left(30), false, kXNaturalidade, y, kXMeio);
    imprimirCabecalho(QStringLiteral("Sexo: "), NomeSexo(c.GetSexo()), false, kXMeio, y, kXDireita);
    imprimirCabecalho(QStringLiteral("Estado Civil: "), c.GetEstadoCivil(), false, kXDireita, y, R);
    y += 0.125;
    imprimirCabecalho(QStringLiteral("Escolaridade: "), c.GetGrauDeInstrucao(), false, kXNome, y, kXProfissao);
    imprimirCabecalho(QStringLiteral("Profissão: "), c.GetProfissao().left(40), false, kXProfissao, y, kXDireita);
    imprimirCabecalho(QStringLiteral("Mão Dominante: "), NomeMao(c.GetMaoDominante()), false, kXDireita, y, R);
    y += 0.125;
    imprimirCabecalho(QStringLiteral("Já fez este teste? "), NOMES_SIMNAO(c.GetJaFezOTeste()), false, kXNome, y,
                      kXMotivo);
    imprimirCabecalho(QStringLiteral("Motivo: "), a.GetMotivoAvaliacao(), false, kXMotivo, y, R);
    y += 0.125;
    imprimirCabecalho(QStringLiteral("Toma Remédios? "), NOMES_SIMNAO(c.GetUtilizaAlgumMedicamento()), false, kXNome,
                      y, kXMotivo);
    imprimirCabecalho(QStringLiteral("Quais? "), c.GetMedicamentosUtilizados(), false, kXMotivo, y, R);
    y += 0.125;
    // Down to the top of the result table, which stays where it is.
    imprimirCabecalho(QStringLiteral("Observações: "), a.GetObservacao(), true, kXNome, y, R, kTopoTabela);
}

void TFolhaRegistro::montarFolhaRegistro()
{
    TPaginaImpressao &pagina = Pagina();
    TDiagnostico &diagnostico = *FDiagnostico;
    TAvaliacao &avaliacao = *FCandidato->GetAvaliacao();
    // Which hand is drawn in red and which in blue depends on the examinee's dominant hand.
    const QColor corEsquerda = QColor::fromRgb(CorDaMaoEsquerda(FCandidato->GetMaoDominante()));
    const QColor corDireita = QColor::fromRgb(CorDaMaoDireita(FCandidato->GetMaoDominante()));

    const double L = FMargemEsquerda;
    const double R = FMargemDireita;
    const double W = R - L;
    const double T = kTopoTabela;
    // Y1 and Y2 are the two rows of the head. With W = 7.8: X1 ≈ 1.676, X3 ≈ 2.456, X4 ≈ 2.494, X6
    // ≈ 3.274 and X8 ≈ 6.084. The narrow X3 to X4 gap gives a double rule between the hands.
    const double Y1 = T + 0.02913 * W;
    const double Y2 = Y1 + 0.03398 * W;
    const double X1 = L + 0.1892 * W;
    const double X2 = X1 + 0.05 * W;
    const double X3 = X2 + 0.05 * W;
    const double X4 = X3 + 0.0049 * W;
    const double X5 = X4 + 0.05 * W;
    const double X6 = X5 + 0.05 * W;
    const double X8 = X6 + 0.3602 * W;
    // X7 is the midpoint of the graph, which is also where tick 0 of the scale falls.
    const double X7 = (X6 + X8) / 2;
    const std::array<double, 7> S = FundosDasSecoes(W);

    // Head of the table.
    pagina.SetCor(Qt::black);
    pagina.Retangulo(L, T, R, S[0], kFina);
    pagina.Linha(X1, T, X1, S[0], kFina);
    // X2 and X5 divide Medida from Tetron only in the lower head row; X7 divides only the two hand
    // captions.
    pagina.Linha(X2, Y2, X2, S[0], kFina);
    pagina.Linha(X3, Y1, X3, S[0], kFina);
    pagina.Linha(X4, Y1, X4, S[0], kFina);
    pagina.Linha(X5, Y2, X5, S[0], kFina);
    pagina.Linha(X6, T, X6, S[0], kFina);
    pagina.Linha(X7, Y1, X7, Y2, kFina);
    pagina.Linha(X8, T, X8, S[0], kFina);
    pagina.Linha(X1, Y1, X8, Y1, kFina);
    pagina.Linha(X1, Y2, X3, Y2, kFina);
    pagina.Linha(X4, Y2, X8, Y2, kFina);

    pagina.SetFonte(6, true);
    pagina.Texto(X1 + 0.25, T + 0.05, QStringLiteral("I-DADOS QUANTITATIVOS"));
    pagina.SetFonte(10, true);
    pagina.Texto(X6 + 1.0, T + 0.04, QStringLiteral("GRÁFICOS"));
    pagina.SetFonte(7);
    pagina.SetCor(corEsquerda);
    pagina.Texto(X1 + 0.12, Y1 + 0.05, QStringLiteral("M.Esquerda"));
    pagina.SetCor(corDireita);
    pagina.Texto(X4 + 0.17, Y1 + 0.05, QStringLiteral("M.Direita"));
    pagina.SetCor(Qt::red);
    pagina.Texto(X6 + 0.22, Y1 + 0.05, QStringLiteral("Mão Temperamental"));
    pagina.SetCor(Qt::blue);
    pagina.Texto(X7 + 0.4, Y1 + 0.05, QStringLiteral("Mão Reacional"));
    pagina.SetCor(Qt::black);
    pagina.Texto(X1 + 0.05, Y2 + 0.05, QStringLiteral("Medida"));
    pagina.Texto(X2 + 0.05, Y2 + 0.05, QStringLiteral("Tetron"));
    pagina.Texto(X4 + 0.05, Y2 + 0.05, QStringLiteral("Medida"));
    pagina.Texto(X5 + 0.05, Y2 + 0.05, QStringLiteral("Tetron"));
    pagina.SetFonte(15, true);
    pagina.Texto(L + 0.5, T + 0.25, QStringLiteral("QVT"));
    pagina.SetFonte(10, true);
    pagina.Texto(X8 + 0.35, Y1 + 0.05, QStringLiteral("INTERPRETAÇÃO"));

    // These column lines run through all six sections.
    for (double x : {X1, X2, X3, X4, X5, X6, X7, X8})
        pagina.Linha(x, S[0], x, S[6], kFina);

    // Tetron scale, the positions accumulated step by step.
    pagina.SetFonte(6);
    // With W = 7.8, passo = (6.084 - 3.274) / 24 ≈ 0.117. Ticks accumulate from X6, so +12 lands
    // on X8 up to rounding.
    const double passo = (X8 - X6) / 24;
    std::array<double, 25> xTetron{};
    double x = X6;
    for (int n = -12; n <= 12; ++n) {
        xTetron[static_cast<std::size_t>(n + 12)] = x;
        pagina.Linha(x, S[0] - 0.05, x, S[0] + 0.05, kFina);
        if (n % 4 == 0) {
            const QString rotulo = QString::number(n);
            // Labels at every fourth tick are centred over two steps. The end labels are pushed
            // inward so they stay within X6 and X8.
            double xRotulo = obterCentro(rotulo, x - passo, x + passo);
            if (n == -12)
                xRotulo += 0.07;
            else if (n == 12)
                xRotulo -= 0.05;
            pagina.Texto(xRotulo, S[0] - 0.15, rotulo);
        }
        // Dotted guides are drawn at inner ticks only, because ticks -12, 0 and +12 already have
        // solid lines at X6, X7 and X8.
        if (n != 0 && n != -12 && n != 12)
            pagina.Linha(x, S[0], x, S[6], kFina, true);
        x += passo;
    }
    // toInt yields 0 for an empty or non-numeric text, so such a tetron is placed at 0. Values
    // beyond ±12 are clamped to the edges.
    const auto xDoTetron = [&](const QString &tetron) {
        return xTetron[static_cast<std::size_t>(std::clamp(tetron.toInt(), -12, 12) + 12)];
    };

    for (int k = 1; k <= 6; ++k) {
        pagina.SetCor(Qt::black);
        pagina.Retangulo(L, S[k - 1], R, S[k], kFina);
        const double y = S[k - 1] + 0.05;
        // The diagnostic's rows are rebuilt for analysis type k before they are read below.
        diagnostico.definirTipoDeAnalise(k, FTabela);

        const auto tipo = static_cast<TTipoDeInterpretacao>(k);
        pagina.SetFonte(8, true);
        pagina.Texto(L + 0.05, y, NomeAnaliseTipoDeInterpretacao(tipo));
        pagina.Texto(X8 + 0.05, y, NomeTipoDeInterpretacao(tipo));
        pagina.SetFonte(8);

        // The text stays inside its section: within the frame on the right
        // and, when longer than the section, cut at its foot with "…".
        const TInterpretacao *interpretacao = avaliacao.GetInterpretacoes().ObterInterpretacaoPeloTipo(tipo);
        const double xInterpretacao = X8 + 0.04;
        // The interpretation width is at most 1.9 less 8 pixels, and never reaches past kFolga
        // before the right frame.
        const double larguraInterpretacao =
            std::min(1.9 - pagina.PixelsEmPolegadas(8), R - kFolga - xInterpretacao);
        const QStringList linhas = pagina.QuebrarTexto(interpretacao->GetDescricao(), larguraInterpretacao);
        const double alturaLinha = pagina.AlturaLinha();
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const double yLinha = y + kTopoInterpretacao + 0.13 * static_cast<double>(i);
            // Lines are 0.13 apart. A line is cut and drawing stops when more lines follow but the
            // next line would end below the section's bottom less kFolga.
            const bool ultima = i + 1 < linhas.size() && yLinha + 0.13 + alturaLinha > S[k] - kFolga;
            pagina.Texto(xInterpretacao, yLinha, pagina.TextoNaLargura(linhas.at(i), larguraInterpretacao, ultima));
            if (ultima)
                break;
        }

        // Each row takes 0.16. The first row starts 0.16 below the section's caption line.
        double r = y + 0.16;
        QPolygonF pontosEsquerda;
        QPolygonF pontosDireita;
        for (int linha = 0; linha < diagnostico.GetQtdLinhas(); ++linha) {
            const auto dado = [&](int item) { return diagnostico.buscarDado(linha, item); };
            pagina.SetCor(Qt::black);
            pagina.Texto(L + 0.1, r, dado(ITEM_VARIAVEL));
            pagina.Texto(L + 0.45, r, dado(ITEM_TESTE));
            pagina.Texto(obterCentro(dado(ITEM_MEDIDA_ESQUERDA), X1, X2), r + 0.02, dado(ITEM_MEDIDA_ESQUERDA));
            pagina.SetCor(corEsquerda);
            pagina.Texto(obterCentro(dado(ITEM_TETRON_ESQUERDA), X2, X3), r + 0.02, dado(ITEM_TETRON_ESQUERDA));
            pagina.SetCor(Qt::black);
            pagina.Texto(obterCentro(dado(ITEM_MEDIDA_DIREITA), X4, X5), r + 0.02, dado(ITEM_MEDIDA_DIREITA));
            pagina.SetCor(corDireita);
            pagina.Texto(obterCentro(dado(ITEM_TETRON_DIREITA), X5, X6), r + 0.02, dado(ITEM_TETRON_DIREITA));

            r += 0.16;
            pagina.SetCor(Qt::black);
            pagina.Linha(X1, r - 0.01, X3, r - 0.01, kFina);
            pagina.Linha(X4, r - 0.01, X8, r - 0.01, kFina);
            // A hand gets a point only when it has a measure. The point's y is the row's rule, so
            // points sit on the grid lines.
            if (!dado(ITEM_MEDIDA_ESQUERDA).isEmpty())
                pontosEsquerda << QPointF(xDoTetron(dado(ITEM_TETRON_ESQUERDA)), r);
            if (!dado(ITEM_MEDIDA_DIREITA).isEmpty())
                pontosDireita << QPointF(xDoTetron(dado(ITEM_TETRON_DIREITA)), r);
            // Points are kept per section, so lines never join across sections. A row without a
            // measure for a hand adds no point, and that hand's segment joins the rows on either
            // side of it.
            for (const auto &[pontos, cor] : {std::pair{&pontosEsquerda, corEsquerda}, std::pair{&pontosDireita, corDireita}}) {
                if (pontos->size() < 2)
                    continue;
                const QPointF &a = pontos->at(pontos->size() - 2);
                const QPointF &b = pontos->last();
                pagina.SetCor(cor);
                pagina.Linha(a.x(), a.y(), b.x(), b.y(), kGrossa);
            }
            pagina.SetCor(Qt::black);
        }
    }
}
