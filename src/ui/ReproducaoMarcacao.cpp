/*
 * Reads a sheet's truth file of expected marks and replays it on the step-3 screen through
 * synthetic mouse and context-menu events. The replay opens the sheet from the tree, then for each
 * available sub-test selects the area, picks hand and test in the menu, places the marks,
 * analyses, and confirms or undoes. After each step it checks the screen's state and the messages
 * raised meanwhile, which a scripted presenter collects instead of showing. The first failure
 * becomes the returned text. gMensagens points to the active collector during a replay, and Pausa
 * lets a stop request end a replay between events.
 */
#include "ReproducaoMarcacao.h"

#include "FrmPasso3.h"
#include "Vetorizador.h"
#include "VisualizadorFolha.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "model/FolhaDeTeste.h"
#include "persistence/CodigosArmazenados.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

// Each validation and replay failure in this file leaves through this throw, carrying a message
// for the user.
[[noreturn]] void Falhar(const QString &mensagem)
{
    throw EAppAbstractException(mensagem);
}

// A point is a JSON array of exactly two numbers, such as [120, 45]; anything else aborts the
// read.
QPoint Ponto(const QJsonValue &valor, const QString &arquivo)
{
    const QJsonArray a = valor.toArray();
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        Falhar(QStringLiteral("Ponto inválido no arquivo de marcações %1.").arg(arquivo));
    return QPoint(a[0].toInt(), a[1].toInt());
}

// A flat list of coordinates read in pairs: [10, 20, 30, 40] gives (10, 20) and (30, 40). An empty
// or odd-length list aborts. Unlike Ponto, the elements are not checked to be numbers here.
QVector<QPoint> Pontos(const QJsonArray &a, const QString &arquivo)
{
    if (a.size() % 2 != 0 || a.isEmpty())
        Falhar(QStringLiteral("Coordenadas inválidas no arquivo de marcações %1.").arg(arquivo));
    QVector<QPoint> pontos;
    for (qsizetype i = 0; i < a.size(); i += 2)
        pontos << QPoint(a[i].toInt(), a[i + 1].toInt());
    return pontos;
}

// Messages shown while the replay runs are kept, not shown: the replay
// stops at the first error or warning and reports it.
class TMensagensDaReproducao
{
public:
    // Installs a scripted presenter for as long as this object lives. The presenter slot owns it;
    // a raw pointer is kept only to read its collected messages.
    TMensagensDaReproducao()
    {
        auto presenter = std::make_unique<TScriptedMessagePresenter>();
        FPresenter = presenter.get();
        FAnterior = SetMessagePresenter(std::move(presenter));
    }
    // Putting the previous presenter back discards the scripted one, leaving FPresenter dangling.
    // Nested instances must therefore end in reverse order of creation.
    ~TMensagensDaReproducao() { SetMessagePresenter(std::move(FAnterior)); }

    TScriptedMessagePresenter &Presenter() { return *FPresenter; }

private:
    TScriptedMessagePresenter *FPresenter;
    std::unique_ptr<IMessagePresenter> FAnterior;
};

// The collector of the replay in progress, or null when none runs. The replay methods set and
// clear it, and VerificarMensagens reads it.
TMensagensDaReproducao *gMensagens = nullptr;

} // namespace

// --- Truth file -----------------------------------------------------------------

QString RFolhaVerdade::ArquivoDaImagem(const QString &imagem)
{
    // The truth file sits beside the image with the same complete base name: scans/folha.01.jpg
    // maps to scans/folha.01.json, and a bare folha.jpg maps to ./folha.json.
    const QFileInfo info(imagem);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".json");
}

RFolhaVerdade RFolhaVerdade::Ler(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        Falhar(QStringLiteral("Não foi possível ler o arquivo de marcações %1.").arg(arquivo));
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        Falhar(QStringLiteral("O arquivo de marcações %1 não é um JSON válido: %2.").arg(arquivo, erro.errorString()));
    RFolhaVerdade verdade;
    try {
        // Missing keys read as empty or zero values. An absent folha object gives number 0, and
        // its empty type string is left to StrToTipoFolha to convert or reject.
        const QJsonObject folha = doc.object().value(QStringLiteral("folha")).toObject();
        verdade.TipoFolha = StrToTipoFolha(folha.value(QStringLiteral("tipo")).toString());
        verdade.Numero = folha.value(QStringLiteral("numero")).toInt();
        const QJsonArray dpi = folha.value(QStringLiteral("dpi")).toArray();
        // The resolution is kept only when given as exactly two values; otherwise both axes are 0.
        verdade.DpiX = dpi.size() == 2 ? dpi[0].toInt() : 0;
        verdade.DpiY = dpi.size() == 2 ? dpi[1].toInt() : 0;
        for (const QJsonValue &v : doc.object().value(QStringLiteral("subtestes")).toArray()) {
            const QJsonObject o = v.toObject();
            RSubtesteVerdade s;
            s.Tipo = StrToTiposDeTeste(o.value(QStringLiteral("tipo")).toString());
            s.SubTipo = StrToSubTiposDeTeste(o.value(QStringLiteral("subtipo")).toString());
            s.Mao = StrToMao(o.value(QStringLiteral("mao")).toString());
            // The area is two corner points. normalized() makes it valid whichever corners are
            // given, so [300, 200, 100, 50] becomes the rectangle from (100, 50) to (300, 200).
            const QVector<QPoint> area = Pontos(o.value(QStringLiteral("area")).toArray(), arquivo);
            // Pontos already rejects empty and odd lists; this rejects areas of three or more
            // points.
            if (area.size() != 2)
                Falhar(QStringLiteral("Área inválida no arquivo de marcações %1.").arg(arquivo));
            s.Area = QRect(area[0], area[1]).normalized();
            for (const QJsonValue &m : o.value(QStringLiteral("marcas")).toArray()) {
                const QJsonObject marca = m.toObject();
                RMarcaVerdade r;
                // Each mark is identified by one kind key, tested in this order, so a mark holding
                // both reta and clique is read as a line.
                if (marca.contains(QStringLiteral("reta"))) {
                    r.Tipo = RMarcaVerdade::Reta;
                    r.Pontos = Pontos(marca.value(QStringLiteral("reta")).toArray(), arquivo);
                } else if (marca.contains(QStringLiteral("retangulo"))) {
                    r.Tipo = RMarcaVerdade::Retangulo;
                    r.Pontos = Pontos(marca.value(QStringLiteral("retangulo")).toArray(), arquivo);
                } else if (marca.contains(QStringLiteral("clique"))) {
                    r.Tipo = RMarcaVerdade::Clique;
                    r.Pontos = Pontos(marca.value(QStringLiteral("clique")).toArray(), arquivo);
                } else if (marca.contains(QStringLiteral("vertices"))) {
                    r.Tipo = RMarcaVerdade::Vertices;
                    for (const QJsonValue &p : marca.value(QStringLiteral("vertices")).toArray())
                        r.Pontos << Ponto(p, arquivo);
                } else {
                    Falhar(QStringLiteral("Marca desconhecida no arquivo de marcações %1.").arg(arquivo));
                }
                // Lines and rectangles need exactly two points, a click one, and a polygon any
                // non-empty number. For example, a vertices list that is empty fails here.
                const qsizetype esperados = r.Tipo == RMarcaVerdade::Clique ? 1 : 2;
                if (r.Tipo != RMarcaVerdade::Vertices ? r.Pontos.size() != esperados : r.Pontos.isEmpty())
                    Falhar(QStringLiteral("Marca inválida no arquivo de marcações %1.").arg(arquivo));
                s.Marcas.push_back(r);
            }
            const QJsonObject valores = o.value(QStringLiteral("valores")).toObject();
            // Expected result values by name; a non-numeric value is read as 0.
            for (auto it = valores.begin(); it != valores.end(); ++it)
                s.Valores.insert(it.key(), it.value().toDouble());
            verdade.Subtestes.push_back(std::move(s));
        }
    } catch (const EConversaoInvalida &e) {
        Falhar(QStringLiteral("Código inválido no arquivo de marcações %1: %2").arg(arquivo, e.Message()));
    }
    return verdade;
}

// --- Replay --------------------------------------------------------------------------

TReproducaoMarcacao::TReproducaoMarcacao(TfrmPasso3 &tela)
    : FTela(tela)
{
}

const QString TReproducaoMarcacao::MensagemParada = QStringLiteral("A demonstração foi interrompida.");

// Called between synthetic events. It runs the pause hook, then throws MensagemParada if a stop
// was asked. It then either processes pending events once (ms <= 0) or spins a local event loop
// for ms milliseconds so the screen repaints and timers fire. The stop flag is checked again after
// the wait.
void TReproducaoMarcacao::Pausa(int ms) const
{
    if (FAoPausar)
        FAoPausar();
    if (FParar)
        Falhar(MensagemParada);
    if (ms <= 0) {
        QApplication::processEvents();
        return;
    }
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
    if (FParar)
        Falhar(MensagemParada);
}

QString TReproducaoMarcacao::ReproduzirFolha(TFolhaDeTeste &folha, const RFolhaVerdade &verdade)
{
    // The collector lives for the whole sheet and is published in gMensagens, so
    // ReproduzirSubteste uses it instead of creating its own.
    TMensagensDaReproducao mensagens;
    gMensagens = &mensagens;
    QString falha;
    try {
        // A click on the sheet's node in the tree.
        QTreeWidgetItem *node = FTela.NodeDaFolha(&folha);
        if (node == nullptr)
            Falhar(QStringLiteral("A folha %1 não está na lista.").arg(folha.GetNumeroFolhaAsString()));
        FTela.tvFolhasDeTeste->scrollToItem(node);
        const QPoint centro = FTela.tvFolhasDeTeste->visualItemRect(node).center();
        QWidget *lista = FTela.tvFolhasDeTeste->viewport();
        // Press, then release, at the item's centre in viewport coordinates, as a real click
        // delivers them.
        for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent evento(tipo, centro, lista->mapToGlobal(centro), Qt::LeftButton,
                               tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(lista, &evento);
        }
        // Messages raised while opening are checked before the current sheet is compared.
        VerificarMensagens(QStringLiteral("abrir a folha"));
        if (FTela.GetFolhaAtual() != &folha)
            Falhar(QStringLiteral("A folha %1 não foi aberta.").arg(folha.GetNumeroFolhaAsString()));
        // FIgnorados is reset per sheet and gathers the names of skipped sub-tests; skipping one
        // is not a failure.
        FIgnorados.clear();
        for (const RSubtesteVerdade &s : verdade.Subtestes) {
            // A sub-test the assessment already holds for that hand (on this
            // or another sheet of the same type) cannot be chosen again.
            bool disponivel = false;
            // The last matching entry decides; a sub-test absent from the list counts as
            // unavailable.
            for (const RItemTesteDisponivel &item : folha.ListaTestesDisponiveis(s.Mao)) {
                if (item.TipoTeste == s.Tipo && item.SubTipo == s.SubTipo)
                    disponivel = item.Disponivel;
            }
            if (!disponivel) {
                FIgnorados << QStringLiteral("%1 da Mão %2").arg(NomeTeste(s.Tipo, s.SubTipo), NomeMao(s.Mao));
                continue;
            }
            if (FAoIniciarSubteste)
                FAoIniciarSubteste(s);
            // The first failing sub-test ends the sheet, and its text is returned.
            falha = ReproduzirSubteste(s);
            if (!falha.isEmpty())
                break;
        }
    } catch (const EAppException &e) {
        falha = e.Message();
    }
    gMensagens = nullptr;
    return falha;
}

QString TReproducaoMarcacao::ReproduzirSubteste(const RSubtesteVerdade &subteste)
{
    // Called outside ReproduzirFolha, there is no collector yet, so this call owns one for its own
    // duration. Inside a sheet replay it shares the sheet's collector.
    std::unique_ptr<TMensagensDaReproducao> proprias;
    if (gMensagens == nullptr) {
        proprias = std::make_unique<TMensagensDaReproducao>();
        gMensagens = proprias.get();
    }
    const QString nome = QStringLiteral("%1 da Mão %2").arg(NomeTeste(subteste.Tipo, subteste.SubTipo), NomeMao(subteste.Mao));
    QString falha;
    try {
        if (!FTela.EsperarImagem())
            Falhar(QStringLiteral("A imagem da folha não pôde ser lida."));
        // Each sub-test must start from the open-sheet state. The screen then has to pass through
        // area selected, test chosen and analysed before it is back at open.
        if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoFolhaAberta)
            Falhar(QStringLiteral("A tela não está pronta para selecionar a área."));
        // Timing is reset per sub-test. Soltar appends one entry per release, and FTempoAnalisar
        // receives the analyse click's time.
        FTemposDeSoltura.clear();
        FTempoAnalisar = 0;
        SelecionarArea(subteste.Area);
        EscolherNoMenu(subteste.Mao, subteste.Tipo, subteste.SubTipo);
        // For the left hand, Escadas and Circulos use a half-turned crop, so Marcar maps their
        // points by a turn instead of a shift.
        FGirada = subteste.Mao == TMao::Esquerda
            && (subteste.Tipo == TTiposDeTeste::Escadas || subteste.Tipo == TTiposDeTeste::Circulos);
        for (const RMarcaVerdade &marca : subteste.Marcas)
            Marcar(marca, subteste);
        FTempoAnalisar = ClicarBotao(FTela.btExecutarAnalise);
        VerificarMensagens(QStringLiteral("analisar"));
        if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoAnalisado)
            Falhar(QStringLiteral("A análise não foi executada."));
        // FConfirmar chooses between confirming the analysis and undoing it. Either one must bring
        // the screen back to the open-sheet state.
        ClicarBotao(FConfirmar ? FTela.btConfirmarAnalise : FTela.btUndo);
        VerificarMensagens(QStringLiteral("confirmar a análise"));
        if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoFolhaAberta)
            Falhar(QStringLiteral("A análise não foi confirmada."));
    } catch (const EAppException &e) {
        // A stop reports only MensagemParada. Any other failure is prefixed with the sub-test's
        // name, giving for instance "name: ao marcar: text" when a mark raised an error message.
        falha = FParar ? MensagemParada : nome + QStringLiteral(": ") + e.Message();
        // A menu left open would take every later click.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Clears the global only when this call owned the collector; a sheet's collector stays
    // published.
    if (proprias)
        gMensagens = nullptr;
    return falha;
}

void TReproducaoMarcacao::VerificarMensagens(const QString &passo)
{
    if (gMensagens == nullptr)
        return;
    // Any error or warning collected so far fails the current step; other message kinds are
    // ignored.
    for (const auto &m : gMensagens->Presenter().Mensagens()) {
        if (m.Tipo == TTipoMensagem::tmErro || m.Tipo == TTipoMensagem::tmAlerta)
            Falhar(QStringLiteral("ao %1: %2").arg(passo, m.Texto));
    }
}

// Brings every given image pixel into view before a gesture. It sets the zoom, scrolls to centre
// the points when any lies outside the inner area, and fails if one still falls outside the
// viewport.
void TReproducaoMarcacao::MostrarPixels(const QVector<QPoint> &visiveis)
{
    TVisualizadorFolha &view = *FTela.Visualizador();
    QRect alvo;
    for (const QPoint &p : visiveis)
        alvo |= QRect(p, QSize(1, 1));
    // A margin around the gesture, so that no point lies on the edge.
    const int margem = 24;
    const QSize tela = view.viewport()->size() - QSize(2 * margem, 2 * margem);
    double zoom = 100.0;
    // The zoom is 100% when the bounding box fits the viewport less the margins. Otherwise it is
    // the whole percentage at or below the fit: a 2000×1000 box in a 776×576 inner area gives
    // floor(38.8) = 38%.
    if (alvo.width() > tela.width() || alvo.height() > tela.height())
        zoom = std::floor(100.0 * std::min(double(tela.width()) / alvo.width(), double(tela.height()) / alvo.height()));
    if (std::abs(view.GetZoom() - zoom) > 1e-9)
        view.SetZoom(zoom);
    const QRect visivel(QPoint(margem, margem), tela);
    bool todos = true;
    for (const QPoint &p : visiveis)
        todos = todos && visivel.contains(NaTela(p));
    if (!todos)
        view.centerOn(QRectF(alvo).center());
    // Pausa(0) processes pending events so the new zoom and scroll apply before the positions are
    // checked.
    Pausa(0);
    for (const QPoint &p : visiveis) {
        if (!view.viewport()->rect().contains(NaTela(p)))
            Falhar(QStringLiteral("O ponto (%1, %2) não pôde ser mostrado na tela.").arg(p.x()).arg(p.y()));
    }
}

QPoint TReproducaoMarcacao::NaTela(const QPoint &pixel) const
{
    // A mouse gives whole screen positions: the one nearest to the pixel's
    // centre that falls on that pixel, when the zoom allows it.
    const TVisualizadorFolha &view = *FTela.Visualizador();
    const QPointF centro = view.PosicaoNaTela(pixel);
    const QPoint base(static_cast<int>(std::floor(centro.x())), static_cast<int>(std::floor(centro.y())));
    // Tries the floored position, then its neighbours, row by row in the order 0, +1, -1. For a
    // centre (40.5, 12.5) the first candidates are (40,12), (41,12), (39,12), then (40,13).
    for (int dy : {0, 1, -1}) {
        for (int dx : {0, 1, -1}) {
            const QPoint p = base + QPoint(dx, dy);
            if (view.PixelEm(QPointF(p)) == pixel)
                return p;
        }
    }
    // When no nearby screen position maps back to the pixel, the rounded centre is used.
    return centro.toPoint();
}

// tipo is a QEvent::Type passed as int. Events go synchronously to the viewer's viewport with both
// local and global positions.
void TReproducaoMarcacao::Mouse(int tipo, const QPoint &posicao, Qt::MouseButton botao, Qt::MouseButtons botoes)
{
    QWidget *alvo = FTela.Visualizador()->viewport();
    QMouseEvent evento(static_cast<QEvent::Type>(tipo), QPointF(posicao), QPointF(alvo->mapToGlobal(posicao)), botao, botoes,
                       Qt::NoModifier);
    QApplication::sendEvent(alvo, &evento);
}

// Moves to a, presses, then moves to b in equal steps with the button held, leaving the release to
// the caller. With a pause set, there are 12 steps of FIntervalo/36 each, so 900 ms gives 12 × 25
// = 300 ms. With no pause, 4 steps run without waiting.
void TReproducaoMarcacao::Arrastar(const QPoint &a, const QPoint &b)
{
    Mouse(QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    // About a third of the pause for the whole drag.
    const int passos = FIntervalo > 0 ? 12 : 4;
    for (int i = 1; i <= passos; ++i) {
        if (FIntervalo > 0)
            Pausa(FIntervalo / 36);
        Mouse(QEvent::MouseMove, a + (b - a) * i / passos, Qt::NoButton, Qt::LeftButton);
    }
}

void TReproducaoMarcacao::SelecionarArea(const QRect &area)
{
    // Both corners must be on screen, since the drag runs between their screen positions.
    MostrarPixels({area.topLeft(), area.bottomRight()});
    const QPoint a = NaTela(area.topLeft());
    const QPoint b = NaTela(area.bottomRight());
    Arrastar(a, b);
    // This release is not timed, unlike the mark releases in Soltar.
    Mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    Pausa(FIntervalo);
    VerificarMensagens(QStringLiteral("selecionar a área"));
    if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoAreaSelecionada)
        Falhar(QStringLiteral("A área não foi selecionada."));
    // The marks are placed relative to the area the view really took.
    FAreaRecortada = FTela.Vetorizador().AreaSelecionada();
}

// Polls every 10 ms through Pausa, so a stop still aborts, until a visible popup other than
// diferenteDe is active. It returns null after limiteMs. diferenteDe lets a wait for a submenu
// skip the menu already open.
QWidget *TReproducaoMarcacao::EsperarPopup(QWidget *diferenteDe, int limiteMs)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < limiteMs) {
        QWidget *popup = QApplication::activePopupWidget();
        if (popup != nullptr && popup != diferenteDe && popup->isVisible())
            return popup;
        Pausa(10);
    }
    return nullptr;
}

void TReproducaoMarcacao::ClicarNoMenu(QWidget *menu, const QString &texto)
{
    // menu is expected to be a QMenu. The last action whose text equals texto exactly is clicked
    // at the centre of its geometry by a move, a press and a release.
    auto *m = qobject_cast<QMenu *>(menu);
    QAction *acao = nullptr;
    for (QAction *a : m->actions()) {
        if (a->text() == texto)
            acao = a;
    }
    if (acao == nullptr)
        Falhar(QStringLiteral("O item \"%1\" não está no menu.").arg(texto));
    if (!acao->isEnabled())
        Falhar(QStringLiteral("O item \"%1\" está desabilitado no menu.").arg(texto));
    const QPoint centro = m->actionGeometry(acao).center();
    auto enviar = [&](QEvent::Type tipo, Qt::MouseButton botao, Qt::MouseButtons botoes) {
        QMouseEvent evento(tipo, QPointF(centro), QPointF(m->mapToGlobal(centro)), botao, botoes, Qt::NoModifier);
        QApplication::sendEvent(m, &evento);
    };
    enviar(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    Pausa(FIntervalo / 4);
    enviar(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    enviar(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

void TReproducaoMarcacao::EscolherNoMenu(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
{
    // A right click over the selected area opens the view's menu.
    const QPoint centro = NaTela(FAreaRecortada.center());
    // Press and release come first, then the context-menu event, as a real right click produces
    // them. The popup that appears must be the screen's test menu, not just any popup.
    Mouse(QEvent::MouseButtonPress, centro, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, centro, Qt::RightButton, Qt::NoButton);
    QWidget *viewport = FTela.Visualizador()->viewport();
    QContextMenuEvent menuEvento(QContextMenuEvent::Mouse, centro, viewport->mapToGlobal(centro));
    QApplication::sendEvent(viewport, &menuEvento);
    QWidget *menu = EsperarPopup(nullptr, 3000);
    if (menu == nullptr || menu != FTela.MenuTestes())
        Falhar(QStringLiteral("O menu dos testes não apareceu."));
    Pausa(FIntervalo / 2);
    // The first level lists hands by the screen's names; the submenu that opens lists tests by
    // NomeTeste.
    ClicarNoMenu(menu, TfrmPasso3::NomeDaMao(mao));
    QWidget *submenu = EsperarPopup(menu, 3000);
    if (submenu == nullptr)
        Falhar(QStringLiteral("O menu da Mão %1 não apareceu.").arg(NomeMao(mao)));
    Pausa(FIntervalo / 2);
    ClicarNoMenu(submenu, NomeTeste(tipo, subTipo));
    Pausa(FIntervalo);
    // The menus close once the item is chosen.
    for (int i = 0; i < 100 && QApplication::activePopupWidget() != nullptr; ++i)
        Pausa(10);
    VerificarMensagens(QStringLiteral("escolher o teste"));
    if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoTesteEscolhido)
        Falhar(QStringLiteral("O teste não foi escolhido."));
}

// Truth points are in whole-sheet pixels and become pixels of the cropped area. With the area
// (100, 50)-(300, 200), the point (150, 80) becomes (50, 30), or (300-150, 200-80) = (150, 120)
// when turned.
void TReproducaoMarcacao::Marcar(const RMarcaVerdade &marca, const RSubtesteVerdade &)
{
    // From the whole sheet to the cropped (and maybe turned) image.
    QVector<QPoint> pontos;
    for (const QPoint &p : marca.Pontos) {
        pontos << (FGirada ? QPoint(FAreaRecortada.right() - p.x(), FAreaRecortada.bottom() - p.y())
                           : p - FAreaRecortada.topLeft());
    }
    // Lines and rectangles are one drag between their two points. Clicks and polygon vertices are
    // separate clicks, each brought into view on its own.
    switch (marca.Tipo) {
    case RMarcaVerdade::Reta:
    case RMarcaVerdade::Retangulo: {
        MostrarPixels(pontos);
        const QPoint a = NaTela(pontos[0]);
        const QPoint b = NaTela(pontos[1]);
        Arrastar(a, b);
        Soltar(b);
        break;
    }
    case RMarcaVerdade::Clique:
    case RMarcaVerdade::Vertices:
        for (const QPoint &p : pontos) {
            MostrarPixels({p});
            const QPoint a = NaTela(p);
            Mouse(QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
            Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
            Soltar(a);
            Pausa(FIntervalo / 4);
        }
        break;
    }
    Pausa(FIntervalo);
    VerificarMensagens(QStringLiteral("marcar"));
}

void TReproducaoMarcacao::Soltar(const QPoint &posicao)
{
    // The screen handles the release in the event itself; the events then
    // pending paint what changed (the mark, the instruction).
    QElapsedTimer relogio;
    relogio.start();
    Mouse(QEvent::MouseButtonRelease, posicao, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    // Records the release's handling time in nanoseconds, including the pending events it caused.
    FTemposDeSoltura.push_back(relogio.nsecsElapsed());
}

// Fails on a disabled button. Otherwise it sends a press and a release at the button's centre and
// returns the nanoseconds taken by the release and the events it queued, since each pass
// overwrites the press's time.
qint64 TReproducaoMarcacao::ClicarBotao(QWidget *botao)
{
    if (!botao->isEnabled())
        Falhar(QStringLiteral("O botão \"%1\" está desabilitado.").arg(botao->accessibleName()));
    const QPoint centro = botao->rect().center();
    qint64 tempo = 0;
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent evento(tipo, QPointF(centro), QPointF(botao->mapToGlobal(centro)), Qt::LeftButton,
                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QElapsedTimer relogio;
        relogio.start();
        QApplication::sendEvent(botao, &evento);
        QApplication::processEvents();
        tempo = relogio.nsecsElapsed();
    }
    Pausa(FIntervalo);
    return tempo;
}
