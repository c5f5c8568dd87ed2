/*
 * Builds the help window's tiles and routes each click on them. The tiles come from the static
 * table, two per row, and each click goes through tratarAbas. With no server configured and a
 * sheet type on the tile, the click opens a TfrmTutorialMarcacao window. Otherwise it hands an
 * address to FAbrir and starts a cycle of status-bar tips driven by Timer1. FAbaAtual names the
 * highlighted tile and blocks a repeat click on it. FTutorial is a QPointer, so it reads null once
 * the tutorial window, which deletes itself on close, is gone.
 */
#include "ui/ajuda/FrmVideos.h"

#include "ui/ajuda/Ajuda.h"
#include "ui/ajuda/FrmAjuda.h"
#include "ui/ajuda/FrmTutorialMarcacao.h"

#include "core/Configuracao.h"
#include "core/General.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Normal tile look; Destacar swaps between this and the highlighted style below, so both must
// style the same selectors.
const char *const kEstiloAba = "QPushButton { background: white; color: black; font-weight: normal; text-align: left;"
                               " padding: 10px 14px; border: 1px solid #d8d8d8; border-radius: 2px; }"
                               " QPushButton:hover { border-color: #3e6c45; }"
                               " QPushButton:focus { border: 2px solid #3e6c45; }";
const char *const kEstiloAbaDestacada = "QPushButton { background: #f2f2f2; color: rgb(0,128,128); font-weight: bold; text-align: left;"
                                        " padding: 10px 14px; border: 2px inset #a0a0a0; border-radius: 2px; }";

// Shown while no tile is active: at creation and when a tutorial window closes while its tile is
// still the current one.
const QString kEscolhaUmVideo = QStringLiteral("Escolha um vídeo para assistir a partir da lista à esquerda da tela.");

} // namespace

// Built once on first use; a tile's index in this table is the index that Aba, tratarAbas,
// EnderecoTutorial and ReproduzTutorial take, and it fixes the grid cell: entry i sits at row i/2,
// column i%2.
const std::vector<TfrmVideos::RTutorial> &TfrmVideos::Tutoriais()
{
    // Entries with std::nullopt as sheet type always open an address; only those with a sheet type
    // can play a marking tutorial.
    static const std::vector<RTutorial> tutoriais = {
        {QStringLiteral("Adicionar Novo Teste"), 156787770, QStringLiteral("ajuda-novo-teste.html"), std::nullopt},
        {QStringLiteral("Gerenciar Grupos"), 156787782, QStringLiteral("ajuda-grupos.html"), std::nullopt},
        {QStringLiteral("Cópia de Segurança"), 156787778, QStringLiteral("ajuda-backup.html"), std::nullopt},
        {QStringLiteral("Lineogramas"), 156787784, QStringLiteral("index.html#marcacao"), TTipoFolha::Lineogramas},
        {QStringLiteral("Zigue-Zagues"), 156787786, QStringLiteral("index.html#marcacao"), TTipoFolha::ZigueZague},
        {QStringLiteral("Escadas e Círculos"), 156787779, QStringLiteral("index.html#marcacao"), TTipoFolha::EscadasECirculos},
        {QStringLiteral("Cadeias"), 156787775, QStringLiteral("index.html#marcacao"), TTipoFolha::Cadeias},
        {QStringLiteral("Paralelas Egocífugas e Us Verticais"), 156787785, QStringLiteral("index.html#marcacao"), TTipoFolha::ParalelasEgocifugasEUsVerticais},
        {QStringLiteral("Paralelas Egocípetas e Us Sagitais"), 156787787, QStringLiteral("index.html#marcacao"), TTipoFolha::ParalelasEgocipetasEUsSagitais},
        {QStringLiteral("Ajuste da Franja em Movimentos Incompletos"), 156787773, QStringLiteral("ajuda-franja.html"), std::nullopt},
    };
    return tutoriais;
}

// The folder of a local URL is dropped: only the file name and fragment reach TfrmAjuda, so a
// local page with fragment marcacao arrives as "index.html#marcacao".
TfrmVideos::TfrmVideos(QWidget *parent)
    : QDialog(parent)
    , FAbrir([this](const QUrl &url) {
        // The shipped help pages show in the program; videos in the browser.
        if (url.isLocalFile())
            TfrmAjuda::Mostrar(url.fileName() + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString()), this);
        else
            AbrirEnderecoExterno(url, this);
    })
    , FIntervaloTutorial(TfrmTutorialMarcacao::IntervaloPadrao)
{
    setObjectName(QStringLiteral("frmVideos"));
    setWindowTitle(QStringLiteral("Vídeos de Ajuda"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(62, 108, 69));
    setPalette(p);

    auto *titulo = new QLabel(QStringLiteral("Vídeos Tutoriais "), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont ft(QStringLiteral("Arial"));
    ft.setPixelSize(24);
    ft.setBold(true);
    titulo->setFont(ft);
    titulo->setStyleSheet(QStringLiteral("color: white;"));

    auto *grade = new QGridLayout;
    grade->setSpacing(8);
    const auto &tutoriais = Tutoriais();
    QFont fa(QStringLiteral("Arial"));
    fa.setPixelSize(15);
    // Object names are 1-based: entry 3 becomes "aba4" at row 1, column 1.
    for (size_t i = 0; i < tutoriais.size(); ++i) {
        auto *aba = new QPushButton(tutoriais[i].Caption, this);
        aba->setObjectName(QStringLiteral("aba%1").arg(i + 1));
        aba->setAccessibleName(tutoriais[i].Caption);
        aba->setFont(fa);
        aba->setCursor(Qt::PointingHandCursor);
        // Keeps a focused tile from turning into the dialog's default button, which Enter would
        // then press.
        aba->setAutoDefault(false);
        aba->setMinimumSize(340, 48);
        Destacar(aba, false);
        // Two columns, read row by row: the tab order follows the reading order.
        grade->addWidget(aba, static_cast<int>(i / 2), static_cast<int>(i % 2));
        connect(aba, &QPushButton::clicked, this, [this, i] { tratarAbas(static_cast<int>(i)); });
        FAbas.push_back(aba);
    }
    // Chains the tiles in table order, which is the row-by-row reading order of the grid.
    for (size_t i = 1; i < FAbas.size(); ++i)
        setTabOrder(FAbas[i - 1], FAbas[i]);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setStyleSheet(QStringLiteral("QStatusBar { background: white; color: black; }"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each tip stays 7.5 seconds before Timer1Timer shows the next.
    Timer1->setInterval(7500);
    connect(Timer1, &QTimer::timeout, this, &TfrmVideos::Timer1Timer);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 0);
    v->addWidget(titulo);
    v->addSpacing(8);
    v->addLayout(grade);
    v->addStretch(1);
    v->addSpacing(12);
    v->addWidget(StatusBar1);
    // Needs StatusBar1, so it must come after the status bar is created.
    FormCreate();
}

TfrmVideos::~TfrmVideos()
{
    FormDestroy();
}

void TfrmVideos::FormCreate()
{
    // Index 0 is shown at once by tratarAbas; the timer then walks from index 1 to the last.
    FDicas = {QStringLiteral("Aguarde o vídeo ser carregado."),
              QStringLiteral("Quando o vídeo aparecer na tela, passe o mouse sobre o vídeo e aperte o botão play \">\" no canto inferior da tela."),
              QStringLiteral("O tempo para carregar o vídeo pode variar de acordo com a velocidade de conexão da sua internet."),
              QStringLiteral("Se sua conexão for muito lenta, desabilite a opção HD no canto inferior direito da tela."),
              QStringLiteral("Para sair, feche essa janela a qualquer momento."),
              QStringLiteral("Clique em qualquer vídeo à esquerda para assistir. Não precisa esperar o vídeo atual terminar.")};
    StatusBar1->showMessage(kEscolhaUmVideo);
}

void TfrmVideos::FormDestroy()
{
    Timer1->stop();
    // Freed before the tiles it reports back to.
    if (FTutorial) {
        // Disconnected first so the destroyed handler, which touches tiles and the status bar,
        // cannot run while this dialog is being torn down.
        disconnect(FTutorial, nullptr, this, nullptr);
        delete FTutorial;
    }
}

// An empty ServidorWeb gives the tile's local help page. Otherwise the server text is trimmed,
// made HTTPS and given a trailing slash, and then the tutorial page path with the tile's Video
// number is added. An index outside the table makes at() throw.
QUrl TfrmVideos::EnderecoTutorial(int indice)
{
    const RTutorial &t = Tutoriais().at(static_cast<size_t>(indice));
    QString servidor = getConfiguracao().ServidorWeb.trimmed();
    if (servidor.isEmpty())
        return EnderecoPaginaAjuda(t.PaginaLocal);
    // The videos are only ever reached over HTTPS.
    if (servidor.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        servidor = QStringLiteral("https://") + servidor.mid(7);
    else if (!servidor.contains(QLatin1String("://")))
        servidor = QStringLiteral("https://") + servidor;
    if (!servidor.endsWith(QLatin1Char('/')))
        servidor += QLatin1Char('/');
    return QUrl(servidor + QStringLiteral("tutorial/tutorial.aspx?video_id=%1").arg(t.Video));
}

TfrmTutorialMarcacao *TfrmVideos::Tutorial() const
{
    return FTutorial.data();
}

bool TfrmVideos::ReproduzTutorial(int indice)
{
    // True only for a tile with a sheet type while no server is configured.
    return Tutoriais().at(static_cast<size_t>(indice)).Folha.has_value() && getConfiguracao().ServidorWeb.trimmed().isEmpty();
}

void TfrmVideos::tratarAbas(int indice)
{
    // A click on the tile already active does nothing, so a video or tutorial is not reopened by a
    // second click.
    if (indice == FAbaAtual)
        return;
    if (ReproduzTutorial(indice)) {
        AbrirTutorial(indice);
        return;
    }
    Timer1->stop();
    StatusBar1->showMessage(FDicas.at(0));
    // The next tick shows tip 1, since tip 0 was just shown.
    FPosicaoDica = 1;
    Timer1->start();
    if (FAbaAtual >= 0)
        Destacar(Aba(FAbaAtual), false);
    FAbaAtual = indice;
    Destacar(Aba(indice), true);
    // Highlighting comes first, so the tile is marked even while the address opens.
    FAbrir(EnderecoTutorial(indice));
}

void TfrmVideos::AbrirTutorial(int indice)
{
    // The video tips do not apply: the tutorial window says what it does.
    Timer1->stop();
    const RTutorial &t = Tutoriais().at(static_cast<size_t>(indice));
    StatusBar1->showMessage(QStringLiteral("A marcação de %1 é demonstrada na janela do tutorial.").arg(t.Caption));
    if (FAbaAtual >= 0)
        Destacar(Aba(FAbaAtual), false);
    FAbaAtual = indice;
    Destacar(Aba(indice), true);
    // The sheet type is present here because ReproduzTutorial checked it; the window is a child of
    // this dialog and deletes itself on close.
    auto *tutorial = new TfrmTutorialMarcacao(*t.Folha, t.Caption, this);
    tutorial->setAttribute(Qt::WA_DeleteOnClose);
    tutorial->SetIntervalo(FIntervaloTutorial);
    // Once the window closes the same tile may be played again.
    connect(tutorial, &QObject::destroyed, this, [this, indice] {
        if (FAbaAtual != indice)
            return;
        Destacar(Aba(indice), false);
        FAbaAtual = -1;
        StatusBar1->showMessage(kEscolhaUmVideo);
    });
    FTutorial = tutorial;
    // open() shows the window and returns at once, leaving the tiles' handlers free to run.
    tutorial->open();
}

void TfrmVideos::Timer1Timer()
{
    // Guards ticks that still arrive after the last tip.
    if (FPosicaoDica >= FDicas.size()) {
        Timer1->stop();
        return;
    }
    StatusBar1->showMessage(FDicas.at(FPosicaoDica));
    ++FPosicaoDica;
    // Stops on the last tip, so that tip stays on the bar.
    if (FPosicaoDica >= FDicas.size())
        Timer1->stop();
}

void TfrmVideos::Destacar(QPushButton *aba, bool destacada)
{
    aba->setStyleSheet(QString::fromLatin1(destacada ? kEstiloAbaDestacada : kEstiloAba));
    // The highlight state is also kept as the "destacada" property, readable without parsing the
    // style sheet.
    aba->setProperty("destacada", destacada);
}
