/*
 * Shows the result of the measurement for the examinee: the user picks a tetron table, then a type
 * of analysis, sees the data plotted as an image, writes an interpretation for that type, and can
 * print or save the record sheet as PDF. FormActivate prepares the shared TDiagnostico and fills
 * the table list, reselecting the table stored on the evaluation. Choosing a table stores its code
 * in FTabela and on the evaluation and plots type 0, and choosing a type plots that type and loads
 * its stored text. Text edits write straight back to the evaluation. PrintReportCandidato and
 * SalvarPdf rebuild the diagnostic and hand it to a TFolhaRegistro with a preview or a PDF output.
 */
#include "ui/assistente/FrmPasso4.h"

#include "ui/aplicacao/AcaoSegura.h"
#include "ui/aplicacao/Desenhos.h"
#include "ui/assistente/ImpressaoPreview.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/Interpretacao.h"
#include "model/TabelaTetrons.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"
#include "services/QVT2Business.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The default caption of the missing-tetron note, also used as the accessible name of the
// read-only line that lists them.
const QString kNotaPadrao = QStringLiteral("Tetrons não encontrados na tabela:");

// The note under the missing-tetron line: the tables known to lack some
// traces say why; any other names the table.
QString NotaTetronsNaoEncontrados(const QString &tabela, const QString &legenda)
{
    // For any table other than these codes the note names it by legenda, which the caller passes
    // as the list row's text ("code - description").
    if (tabela == QLatin1String("T07"))
        return QStringLiteral("Os tetrons referentes aos traçados (cinetogramas) Cadeias Verticais, não são apresentados, pois no estudo de padronização da tabela de motoristas de ônibus da cidade de São Paulo (2001), eles não foram aplicados.");
    if (tabela == QLatin1String("T08") || tabela == QLatin1String("T09"))
        return QStringLiteral("Os tetrons referentes aos traçados (cinetogramas) Círculos e Cadeias Verticais, não são apresentados, pois no estudo de padronização das tabelas de Minas Gerais, eles não foram aplicados.");
    if (tabela == QLatin1String("T10") || tabela == QLatin1String("T11"))
        return QStringLiteral("Os tetrons referentes aos traçados (cinetogramas) Escadas, Círculos e Cadeias Verticais, não são apresentados, pois no estudo de padronização das tabelas de Recife, eles não foram aplicados.");
    if (tabela == QLatin1String("T12"))
        return QStringLiteral("Os tetrons referentes aos traçados (cinetogramas) Cadeias Verticais, não são apresentados, pois no estudo de padronização da tabela Geral São Paulo - Adultos do sexo masculino (2002), eles não foram aplicados.");
    if (tabela == QLatin1String("T13"))
        return QStringLiteral("Os tetrons referentes aos traçados (cinetogramas) Cadeias Verticais, não são apresentados, pois no estudo de padronização da tabela de Motoristas da cidade de São Paulo - Sexo Masculino (2002), eles não foram aplicados.");
    return QStringLiteral("* Variáveis não encontradas na tabela de Tetrons ") + legenda;
}

// Every list on the page is one fixed-size, flat, read-only column whose header cannot be clicked,
// with one row selectable at a time.
QTreeWidget *NovaLista(QWidget *pai, const QString &nome, const QString &coluna, int largura, int altura)
{
    auto *lista = new QTreeWidget(pai);
    lista->setObjectName(nome);
    lista->setColumnCount(1);
    lista->setHeaderLabels({coluna});
    lista->setAccessibleName(coluna);
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setFixedSize(largura, altura);
    lista->header()->setSectionsClickable(false);
    return lista;
}

} // namespace

// The print factory defaults to a preview for the given window; PrintReportCandidato builds its
// record sheet from whatever this factory returns.
TfrmPasso4::TfrmPasso4(QWidget *parent)
    : TFormWizard(parent)
    , FFabricaImpressao([](QWidget *janela) { return std::make_unique<TImpressaoPreview>(janela); })
{
    setObjectName(QStringLiteral("frmPasso4"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(QFont(QStringLiteral("Arial")));

    lvTabelasTetrons = NovaLista(this, QStringLiteral("lvTabelasTetrons"), QStringLiteral("Tabelas de Tetrons"), 200, 281);
    lvTipoAnalise = NovaLista(this, QStringLiteral("lvTipoAnalise"), QStringLiteral("Tipos de Análise"), 200, 185);
    // Types are listed from 1, each keeping its number in UserRole; 0 is never a row, and
    // TipoSelecionado uses it to mean no type chosen.
    for (int i = 1; i <= QTD_TIPOS_DE_ANALISE; ++i) {
        auto *item = new QTreeWidgetItem(lvTipoAnalise, {NomeTipoDeAnalise(i)});
        item->setData(0, Qt::UserRole, i);
    }

    imgCabecalho = new QLabel(this);
    imgCabecalho->setObjectName(QStringLiteral("imgCabecalho"));
    imgCabecalho->setAccessibleName(QStringLiteral("Cabeçalho do resultado"));
    imgCabecalho->setFixedWidth(730);
    imgAreaDados = new QLabel(this);
    imgAreaDados->setObjectName(QStringLiteral("imgAreaDados"));
    imgAreaDados->setAccessibleName(QStringLiteral("Resultado da mensuração"));
    imgAreaDados->setFixedSize(730, 177);
    imgAreaDados->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblInterpretacao = new QLabel(QStringLiteral("Interpretação: "), this);
    lblInterpretacao->setObjectName(QStringLiteral("lblInterpretacao"));
    lblTipoInterpretacao = new QLabel(this);
    lblTipoInterpretacao->setObjectName(QStringLiteral("lblTipoInterpretacao"));
    QFont negrito = font();
    negrito.setBold(true);
    lblTipoInterpretacao->setFont(negrito);
    txtInterpretacao = new QPlainTextEdit(this);
    txtInterpretacao->setObjectName(QStringLiteral("txtInterpretacao"));
    txtInterpretacao->setFixedSize(730, 50);
    txtInterpretacao->setTabChangesFocus(true);
    lblInterpretacao->setBuddy(txtInterpretacao);
    lblNumCarac = new QLabel(this);
    lblNumCarac->setObjectName(QStringLiteral("lblNumCarac"));

    txtTetronsNaoEncontrados = new QLineEdit(this);
    txtTetronsNaoEncontrados->setObjectName(QStringLiteral("txtTetronsNaoEncontrados"));
    txtTetronsNaoEncontrados->setReadOnly(true);
    txtTetronsNaoEncontrados->setFixedWidth(730);
    lblTetronsNaoEncontrados = new QLabel(kNotaPadrao, this);
    lblTetronsNaoEncontrados->setObjectName(QStringLiteral("lblTetronsNaoEncontrados"));
    lblTetronsNaoEncontrados->setWordWrap(true);
    lblTetronsNaoEncontrados->setFixedSize(601, 41);
    lblTetronsNaoEncontrados->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont nota = font();
    nota.setPointSize(8);
    lblTetronsNaoEncontrados->setFont(nota);
    lblTetronsNaoEncontrados->setStyleSheet(QStringLiteral("color: red;"));
    txtTetronsNaoEncontrados->setAccessibleName(kNotaPadrao);

    btnSalvarPdf = new QPushButton(Icone(TDesenho::Salvar), QStringLiteral("Salvar em PDF..."), this);
    btnSalvarPdf->setObjectName(QStringLiteral("btnSalvarPdf"));
    btnSalvarPdf->setAccessibleName(QStringLiteral("Salvar em PDF..."));
    btnSalvarPdf->setToolTip(QStringLiteral("Salva a folha de registro num arquivo PDF"));
    btnSalvarPdf->setAutoDefault(false);

    auto *esquerda = new QVBoxLayout;
    esquerda->setSpacing(6);
    esquerda->addWidget(lvTabelasTetrons);
    esquerda->addWidget(lvTipoAnalise);
    esquerda->addWidget(btnSalvarPdf);
    esquerda->addStretch(1);

    auto *linhaInterpretacao = new QHBoxLayout;
    linhaInterpretacao->setSpacing(0);
    linhaInterpretacao->addWidget(lblInterpretacao);
    linhaInterpretacao->addWidget(lblTipoInterpretacao);
    linhaInterpretacao->addStretch(1);

    auto *direita = new QVBoxLayout;
    // With the outer top margin of 9 this puts the header 21 pixels from the page's top.
    direita->setContentsMargins(10, 21 - 9, 0, 0);
    direita->setSpacing(2);
    direita->addWidget(imgCabecalho);
    direita->addWidget(imgAreaDados);
    direita->addSpacing(8);
    direita->addLayout(linhaInterpretacao);
    direita->addWidget(txtInterpretacao);
    direita->addWidget(lblNumCarac);
    direita->addSpacing(6);
    direita->addWidget(txtTetronsNaoEncontrados);
    direita->addWidget(lblTetronsNaoEncontrados);
    direita->addStretch(1);

    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(10, 9, 10, 9);
    h->addLayout(esquerda);
    h->addLayout(direita);
    h->addStretch(1);

    setTabOrder(lvTabelasTetrons, lvTipoAnalise);
    setTabOrder(lvTipoAnalise, btnSalvarPdf);
    setTabOrder(btnSalvarPdf, txtInterpretacao);
    setTabOrder(txtInterpretacao, txtTetronsNaoEncontrados);

    // The interpretation and the missing-tetron note stay hidden until a type of analysis is
    // chosen.
    MostrarInterpretacao(false);
    txtTetronsNaoEncontrados->hide();
    lblTetronsNaoEncontrados->hide();

    // Both list handlers run inside ExecutarAcao with this page; the text handler is called
    // directly.
    connect(lvTabelasTetrons, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        ExecutarAcao(this, [&] { lvTabelasTetronsSelectItem(a, b); });
    });
    connect(lvTipoAnalise, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        ExecutarAcao(this, [&] { lvTipoAnaliseSelectItem(a, b); });
    });
    connect(txtInterpretacao, &QPlainTextEdit::textChanged, this, [this] { txtInterpretacaoChange(); });
    connect(btnSalvarPdf, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnSalvarPdfClick(); }); });
}

TfrmPasso4::~TfrmPasso4()
{
    // Drops the diagnostic before the widgets go.
    FormDestroy();
}

void TfrmPasso4::FormDestroy()
{
    FDiagnostico.reset();
}

QString TfrmPasso4::GetCaption() const
{
    return QStringLiteral("Resultado da Mensuração");
}

void TfrmPasso4::GetButtonCaption(QString &previous, QString &next) const
{
    previous = QStringLiteral("Análise Quantitativa");
    next = QStringLiteral("Ver o Resultado da Mensuração");
}

void TfrmPasso4::PrepararDiagnostico(TCandidato &candidato)
{
    // The diagnostic is created once and reused; each call rebuilds its header and variable list
    // from the candidate passed in, so FormActivate, printing and PDF all start from current data.
    if (!FDiagnostico)
        FDiagnostico = std::make_unique<TDiagnostico>();
    FDiagnostico->MaoDominante = candidato.GetMaoDominante();
    TImagemDiagnostico cabecalho;
    // The header is 730 wide, as wide as the label that shows it, and drawn at the screen's pixel
    // ratio.
    cabecalho.Imagem = QImage(730, TDiagnostico::ALTURA_CABECALHO, QImage::Format_RGB32);
    cabecalho.Left = 10;
    cabecalho.Top = 21;
    cabecalho.RazaoPixels = devicePixelRatioF();
    FDiagnostico->montarCabecalho(cabecalho);
    MostrarImagem(imgCabecalho, cabecalho.Imagem);
    FDiagnostico->montarListaDeVariaveis(candidato);
}

void TfrmPasso4::MostrarImagem(QLabel *label, const QImage &imagem)
{
    // The image carries its device pixel ratio: the pixmap shows it at its
    // logical size, one image pixel per screen pixel.
    label->setPixmap(QPixmap::fromImage(imagem));
}

void TfrmPasso4::FormActivate()
{
    TCandidato *candidato = GetCandidato();
    // With no examinee the page is left as it was.
    if (!candidato)
        return;
    PrepararDiagnostico(*candidato);

    // Refilling the list emits no selection change; the stored table, when found, is selected and
    // its handler called once by hand.
    const QSignalBlocker bloqueio(lvTabelasTetrons);
    lvTabelasTetrons->clear();
    FTabela.clear();
    const TTabelasTetrons &tabelas = FDiagnostico->GetTabelasTetrons();
    const QString armazenada = candidato->GetAvaliacao() ? candidato->GetAvaliacao()->GetTabelaTetronID() : QString();
    QTreeWidgetItem *selecionar = nullptr;
    for (int i = 0; i < tabelas.GetCount(); ++i) {
        const TTabelaTetrons *t = tabelas.GetItems(i);
        auto *item = new QTreeWidgetItem(lvTabelasTetrons, {t->GetTabela() + QStringLiteral(" - ") + t->GetDescricao()});
        // The row keeps the table's index in the list, not its code; the handlers read it back
        // through GetItems, so rows must stay in that order.
        item->setData(0, Qt::UserRole, i);
        item->setToolTip(0, item->text(0));
        // Only the first table whose code matches the stored one is reselected.
        if (!selecionar && t->GetTabela() == armazenada)
            selecionar = item;
    }
    if (selecionar) {
        lvTabelasTetrons->setCurrentItem(selecionar);
        lvTabelasTetronsSelectItem(selecionar, nullptr);
    }
}

void TfrmPasso4::lvTabelasTetronsSelectItem(QTreeWidgetItem *atual, QTreeWidgetItem *anterior)
{
    // The tick moves from the previous row to this one.
    if (anterior)
        anterior->setIcon(0, QIcon());
    if (!atual)
        return;
    TCandidato *candidato = GetCandidato();
    // Without an evaluation or a diagnostic nothing is stored or plotted, and the new row gets no
    // tick.
    if (!candidato || !candidato->GetAvaliacao() || !FDiagnostico)
        return;
    atual->setIcon(0, Icone(TDesenho::Ok));
    lvTipoAnalise->setEnabled(true);
    const int posicao = atual->data(0, Qt::UserRole).toInt();
    FTabela = FDiagnostico->GetTabelasTetrons().GetItems(posicao)->GetTabela();
    candidato->GetAvaliacao()->SetTabelaTetronID(FTabela);

    {
        const QSignalBlocker bloqueio(lvTipoAnalise);
        if (QTreeWidgetItem *tipo = lvTipoAnalise->currentItem())
            tipo->setIcon(0, QIcon());
        lvTipoAnalise->setCurrentItem(nullptr);
        lvTipoAnalise->clearSelection();
    }
    MostrarInterpretacao(false);
    lblTetronsNaoEncontrados->hide();
    txtTetronsNaoEncontrados->hide();

    // Type 0 plots the data of the table with no type of analysis chosen.
    FDiagnostico->definirTipoDeAnalise(0, FTabela);
    TImagemDiagnostico dados;
    dados.Imagem = QImage(730, 177, QImage::Format_RGB32);
    dados.RazaoPixels = devicePixelRatioF();
    FDiagnostico->plotarDados(dados);
    MostrarImagem(imgAreaDados, dados.Imagem);

    // The candidate is saved on every table choice, so the next FormActivate finds the table
    // again.
    TQVT2Business::SaveCandidato(*candidato);
}

void TfrmPasso4::lvTipoAnaliseSelectItem(QTreeWidgetItem *atual, QTreeWidgetItem *anterior)
{
    if (anterior)
        anterior->setIcon(0, QIcon());
    if (!atual)
        return;
    // A type needs a table first; FTabela stays empty until a table is chosen.
    if (!lvTabelasTetrons->currentItem() || FTabela.isEmpty()) {
        MyMessageDlg(QStringLiteral("Selecione uma Tabela de Tetrons."), TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk,
                     TBotaoPadrao::bpPrimeiro);
        // Nothing was chosen: the same row can be picked again after a table.
        const QSignalBlocker bloqueio(lvTipoAnalise);
        lvTipoAnalise->setCurrentItem(nullptr);
        lvTipoAnalise->clearSelection();
        return;
    }
    TCandidato *candidato = GetCandidato();
    if (!candidato || !candidato->GetAvaliacao() || !FDiagnostico)
        return;
    const int tipo = atual->data(0, Qt::UserRole).toInt();
    atual->setIcon(0, Icone(TDesenho::Ok));

    FDiagnostico->definirTipoDeAnalise(tipo, FTabela);
    TImagemDiagnostico dados;
    dados.Imagem = QImage(730, 177, QImage::Format_RGB32);
    dados.RazaoPixels = devicePixelRatioF();
    FDiagnostico->plotarDados(dados);
    MostrarImagem(imgAreaDados, dados.Imagem);

    // The row's number doubles as the interpretation type, so the two enumerations share their
    // numbering.
    const auto tipoInterpretacao = static_cast<TTipoDeInterpretacao>(tipo);
    lblTipoInterpretacao->setText(NomeTipoDeInterpretacao(tipoInterpretacao));
    txtInterpretacao->setAccessibleName(lblInterpretacao->text() + lblTipoInterpretacao->text());
    TInterpretacao *interpretacao = candidato->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(tipoInterpretacao);
    {
        // Showing the stored text is no edit of it.
        const QSignalBlocker bloqueio(txtInterpretacao);
        // Stored text longer than MAX_INTERPRETACAO is only cut on screen; the stored text changes
        // when the user edits it.
        txtInterpretacao->setPlainText(interpretacao->GetDescricao().left(MAX_INTERPRETACAO));
    }
    AtualizarContador();
    MostrarInterpretacao(true);

    txtTetronsNaoEncontrados->clear();
    const QString &faltantes = FDiagnostico->GetTetronsNaoEncontrados();
    if (faltantes.isEmpty()) {
        lblTetronsNaoEncontrados->hide();
        txtTetronsNaoEncontrados->hide();
    } else {
        // Any missing tetrons show the note for this table and the list, scrolled to its start.
        lblTetronsNaoEncontrados->setText(NotaTetronsNaoEncontrados(FTabela, lvTabelasTetrons->currentItem()->text(0)));
        lblTetronsNaoEncontrados->show();
        txtTetronsNaoEncontrados->setText(faltantes);
        txtTetronsNaoEncontrados->setCursorPosition(0);
        txtTetronsNaoEncontrados->show();
    }
}

int TfrmPasso4::TipoSelecionado() const
{
    const QTreeWidgetItem *item = lvTipoAnalise->currentItem();
    // 0 when no type row is current.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TfrmPasso4::txtInterpretacaoChange()
{
    // setPlainText below emits textChanged again; the flag makes that nested call return at once.
    if (FAjustandoTexto)
        return;
    QString texto = txtInterpretacao->toPlainText();
    if (texto.size() > MAX_INTERPRETACAO) {
        // Typed or pasted past the limit: keep the first 180 characters,
        // with the cursor where the typing stopped.
        const int cursor = std::min<int>(txtInterpretacao->textCursor().position(), MAX_INTERPRETACAO);
        texto.truncate(MAX_INTERPRETACAO);
        FAjustandoTexto = true;
        txtInterpretacao->setPlainText(texto);
        QTextCursor c = txtInterpretacao->textCursor();
        c.setPosition(cursor);
        txtInterpretacao->setTextCursor(c);
        FAjustandoTexto = false;
    }
    AtualizarContador();
    const int tipo = TipoSelecionado();
    TCandidato *candidato = GetCandidato();
    // The text is written to the interpretation of the current type only; with type 0 it is shown
    // but not kept.
    if (tipo > 0 && candidato && candidato->GetAvaliacao())
        candidato->GetAvaliacao()
            ->GetInterpretacoes()
            .ObterInterpretacaoPeloTipo(static_cast<TTipoDeInterpretacao>(tipo))
            ->SetDescricao(texto);
}

void TfrmPasso4::AtualizarContador()
{
    // Reads, for example, "12 de N caracteres", with N the limit.
    lblNumCarac->setText(QString::number(txtInterpretacao->toPlainText().size()) + QStringLiteral(" de ") +
                         QString::number(MAX_INTERPRETACAO) + QStringLiteral(" caracteres"));
}

void TfrmPasso4::MostrarInterpretacao(bool visivel)
{
    lblInterpretacao->setVisible(visivel);
    lblTipoInterpretacao->setVisible(visivel);
    txtInterpretacao->setVisible(visivel);
    lblNumCarac->setVisible(visivel);
}

// The examinee, when a tetron table is chosen for the record sheet; otherwise
// the user is told to choose one and nothing is returned.
TCandidato *TfrmPasso4::CandidatoComTabela()
{
    TCandidato *candidato = GetCandidato();
    if (!candidato)
        return nullptr;
    // An examinee without an evaluation is treated as having no table.
    if (!candidato->GetAvaliacao() || candidato->GetAvaliacao()->GetTabelaTetronID().isEmpty()) {
        QMessageBox::information(window(), window()->windowTitle(),
                                 QStringLiteral("Escolha uma Tabela de Tetrons para Ver o Resultado da Mensuração!"));
        return nullptr;
    }
    return candidato;
}

void TfrmPasso4::PrintReport()
{
    // Printing needs a stored table; CandidatoComTabela has already told the user otherwise.
    TCandidato *candidato = CandidatoComTabela();
    if (!candidato)
        return;
    PrintReportCandidato(*candidato);
}

void TfrmPasso4::PrintReportCandidato(TCandidato &candidato)
{
    // The header and variables are rebuilt from this candidate before the sheet is drawn.
    PrepararDiagnostico(candidato);
    QString codigo;
    QString descricao;
    const QString pedida = candidato.GetAvaliacao() ? candidato.GetAvaliacao()->GetTabelaTetronID() : QString();
    const TTabelasTetrons &tabelas = FDiagnostico->GetTabelasTetrons();
    // The stored code is looked up again to get its description; when no table matches, both code
    // and description go out empty.
    for (int i = 0; i < tabelas.GetCount(); ++i) {
        if (tabelas.GetItems(i)->GetTabela() == pedida) {
            codigo = tabelas.GetItems(i)->GetTabela();
            descricao = tabelas.GetItems(i)->GetDescricao();
            break;
        }
    }
    // The record sheet owns the factory's output and is destroyed, with it, as this method
    // returns.
    auto folha = std::make_unique<TFolhaRegistro>(FFabricaImpressao(window()));
    folha->visualizarFolha(candidato, *FDiagnostico, codigo, LogoProduto(), LogoFabricante(), descricao);
}

QString TfrmPasso4::NomeArquivoPdf(const TCandidato &candidato)
{
    QString nome = candidato.GetNome().simplified();
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    nome.replace(proibidos, QStringLiteral("_"));
    // A name left empty falls back to "Avaliado".
    if (nome.isEmpty())
        nome = QStringLiteral("Avaliado");
    const TAvaliacao *avaliacao = candidato.GetAvaliacao();
    const QDateTime data = avaliacao ? avaliacao->GetDataAplicacaoDoTeste() : QDateTime();
    // The date of application is appended as year-month-day only when valid.
    if (data.isValid())
        nome += QStringLiteral(" - ") + data.date().toString(QStringLiteral("yyyy-MM-dd"));
    return nome + QStringLiteral(".pdf");
}

bool TfrmPasso4::SalvarPdf(const QString &arquivo)
{
    TCandidato *candidato = GetCandidato();
    // Returns false with no message when there is no table; the button path asks
    // CandidatoComTabela first.
    if (!candidato || !candidato->GetAvaliacao() || candidato->GetAvaliacao()->GetTabelaTetronID().isEmpty())
        return false;
    PrepararDiagnostico(*candidato);
    QString codigo;
    QString descricao;
    const TTabelasTetrons &tabelas = FDiagnostico->GetTabelasTetrons();
    for (int i = 0; i < tabelas.GetCount(); ++i) {
        if (tabelas.GetItems(i)->GetTabela() == candidato->GetAvaliacao()->GetTabelaTetronID()) {
            codigo = tabelas.GetItems(i)->GetTabela();
            descricao = tabelas.GetItems(i)->GetDescricao();
            break;
        }
    }
    auto pdf = std::make_unique<TImpressaoPdf>(arquivo);
    // The raw pointer is kept to read the error after ownership moves into the sheet; the sheet
    // lives until return, so it stays valid for the message.
    TImpressaoPdf *impressao = pdf.get();
    TFolhaRegistro folha(std::move(pdf));
    if (!folha.visualizarFolha(*candidato, *FDiagnostico, codigo, LogoProduto(), LogoFabricante(), descricao)) {
        MyMessageDlg(QStringLiteral("Não foi possível salvar o arquivo %1.\r\n%2").arg(arquivo, impressao->GetMensagemErro()),
                     TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return false;
    }
    return true;
}

void TfrmPasso4::btnSalvarPdfClick()
{
    TCandidato *candidato = CandidatoComTabela();
    if (!candidato)
        return;
    // The dialog opens in the user's documents folder with the name from NomeArquivoPdf.
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString arquivo = QFileDialog::getSaveFileName(window(), QStringLiteral("Salvar em PDF"),
                                                         QDir(pasta).filePath(NomeArquivoPdf(*candidato)),
                                                         QStringLiteral("Documento PDF (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    // The extension is checked case-insensitively, so "x.PDF" is kept and "x" becomes "x.pdf".
    SalvarPdf(arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? arquivo : arquivo + QStringLiteral(".pdf"));
}
