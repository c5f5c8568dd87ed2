/*
 * Plays, through mouse events sent to the analysis step of the test wizard, the marking described
 * by a JSON truth file beside each sheet image, and checks every result the screen gives against
 * that file. RFolhaVerdade::Ler parses the file. ReproduzirFolha clicks the sheet in the tree and
 * runs ReproduzirSubteste for each sub-test: select the area, choose the test in the menus, mark
 * by hand or through proposals, analyse, compare values, then confirm or undo. Every check throws
 * through Falhar, and the text is returned, empty on success. While a sheet plays, messages are
 * collected and a resolution question is answered.
 */
#include "ui/ajuda/ReproducaoMarcacao.h"

#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/folha/Vetorizador.h"
#include "ui/folha/VisualizadorFolha.h"

#include "assist/SugestaoMarcas.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "model/FolhaDeTeste.h"
#include "persistence/CodigosArmazenados.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A mouse event as the user's hand makes it, sent to the widget at a point
// of it: the one way the replay touches the screen.
void EnviarMouse(QWidget *alvo, QEvent::Type tipo, const QPoint &posicao, Qt::MouseButton botao, Qt::MouseButtons botoes,
                 Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    // Carries both the widget-local and the global position, and sendEvent delivers it at once, so
    // the widget's handler has run when this returns.
    QMouseEvent evento(tipo, QPointF(posicao), QPointF(alvo->mapToGlobal(posicao)), botao, botoes, modificadores);
    QApplication::sendEvent(alvo, &evento);
}

// Press and release of the left button at the point.
void ClicarEm(QWidget *alvo, const QPoint &posicao)
{
    // The press reports the left button as held, and the release reports no button held, as Qt's
    // own events do.
    EnviarMouse(alvo, QEvent::MouseButtonPress, posicao, Qt::LeftButton, Qt::LeftButton);
    EnviarMouse(alvo, QEvent::MouseButtonRelease, posicao, Qt::LeftButton, Qt::NoButton);
}

[[noreturn]] void Falhar(const QString &mensagem)
{
    // Every check in this file stops the replay this way; the try blocks in ReproduzirFolha and
    // ReproduzirSubteste turn the message into the returned failure text.
    throw EAppAbstractException(mensagem);
}

QPoint Ponto(const QJsonValue &valor, const QString &arquivo)
{
    const QJsonArray a = valor.toArray();
    // A point is a two-number array such as [12, 40]; anything else stops reading the file.
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        Falhar(QStringLiteral("Ponto inválido no arquivo de marcações %1.").arg(arquivo));
    return QPoint(a[0].toInt(), a[1].toInt());
}

QVector<QPoint> Pontos(const QJsonArray &a, const QString &arquivo)
{
    // A flat list of coordinates read in pairs: [10, 20, 30, 40] gives (10, 20) and (30, 40). An
    // empty list or an odd count is rejected.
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
    // The scripted presenter is installed for this object's lifetime, and the one it replaced is
    // put back in the destructor, including when an exception unwinds the scope. FPresenter is a
    // plain pointer to the object whose ownership moved into SetMessagePresenter.
    TMensagensDaReproducao()
    {
        auto presenter = std::make_unique<TScriptedMessagePresenter>();
        FPresenter = presenter.get();
        FAnterior = SetMessagePresenter(std::move(presenter));
    }
    ~TMensagensDaReproducao() { SetMessagePresenter(std::move(FAnterior)); }

    TScriptedMessagePresenter &Presenter() { return *FPresenter; }

private:
    TScriptedMessagePresenter *FPresenter;
    std::unique_ptr<IMessagePresenter> FAnterior;
};

// The collector of the run now playing; VerificarMensagens and MensagensDeErroDesde read it and
// skip the message checks while it is null.
TMensagensDaReproducao *gMensagens = nullptr;

} // namespace

// --- Truth file -----------------------------------------------------------------

QString RFolhaVerdade::ArquivoDaImagem(const QString &imagem)
{
    // The truth file is the image's path with its last suffix turned into .json: "/x/folha.01.png"
    // gives "/x/folha.01.json".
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
        const QJsonObject folha = doc.object().value(QStringLiteral("folha")).toObject();
        // The StrTo conversions throw EConversaoInvalida on an unknown code; the catch below turns
        // that into a file error naming the file.
        verdade.TipoFolha = StrToTipoFolha(folha.value(QStringLiteral("tipo")).toString());
        verdade.Numero = folha.value(QStringLiteral("numero")).toInt();
        const QJsonArray dpi = folha.value(QStringLiteral("dpi")).toArray();
        // Anything but a two-element dpi array gives 0, which the resolution question treats as
        // not informed.
        verdade.DpiX = dpi.size() == 2 ? dpi[0].toInt() : 0;
        verdade.DpiY = dpi.size() == 2 ? dpi[1].toInt() : 0;
        for (const QJsonValue &v : doc.object().value(QStringLiteral("subtestes")).toArray()) {
            const QJsonObject o = v.toObject();
            RSubtesteVerdade s;
            s.Tipo = StrToTiposDeTeste(o.value(QStringLiteral("tipo")).toString());
            s.SubTipo = StrToSubTiposDeTeste(o.value(QStringLiteral("subtipo")).toString());
            s.Mao = StrToMao(o.value(QStringLiteral("mao")).toString());
            const QVector<QPoint> area = Pontos(o.value(QStringLiteral("area")).toArray(), arquivo);
            if (area.size() != 2)
                Falhar(QStringLiteral("Área inválida no arquivo de marcações %1.").arg(arquivo));
            // The corners may come in either order: [50, 80, 10, 20] normalizes to left 10, top
            // 20, right 50, bottom 80.
            s.Area = QRect(area[0], area[1]).normalized();
            for (const QJsonValue &m : o.value(QStringLiteral("marcas")).toArray()) {
                const QJsonObject marca = m.toObject();
                RMarcaVerdade r;
                // Keys are tried in this order and the first found decides the kind, so a mark
                // holding two keys is read as the earlier one.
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
                    // Vertices, unlike the other kinds, are a list of [x, y] pairs rather than one
                    // flat list.
                    for (const QJsonValue &p : marca.value(QStringLiteral("vertices")).toArray())
                        r.Pontos << Ponto(p, arquivo);
                } else {
                    Falhar(QStringLiteral("Marca desconhecida no arquivo de marcações %1.").arg(arquivo));
                }
                // Point counts: a line or a box needs 2, a click 1, and a vertex list at least 1.
                const qsizetype esperados = r.Tipo == RMarcaVerdade::Clique ? 1 : 2;
                if (r.Tipo != RMarcaVerdade::Vertices ? r.Pontos.size() != esperados : r.Pontos.isEmpty())
                    Falhar(QStringLiteral("Marca inválida no arquivo de marcações %1.").arg(arquivo));
                s.Marcas.push_back(r);
            }
            const QJsonObject valores = o.value(QStringLiteral("valores")).toObject();
            // Values are kept by the names under which the screen lists them, for CompararValores
            // and MarcarComPropostas.
            for (auto it = valores.begin(); it != valores.end(); ++it)
                s.Valores.insert(it.key(), it.value().toDouble());
            verdade.Subtestes.push_back(std::move(s));
        }
    } catch (const EConversaoInvalida &e) {
        Falhar(QStringLiteral("Código inválido no arquivo de marcações %1: %2").arg(arquivo, e.Message()));
    }
    return verdade;
}

// --- The question of the resolution -----------------------------------------------

// Step 3 may ask, in a modal dialog, the resolution of a sheet image that
// states none while the sheet opens. The replay answers it as a person who
// knows the sheet would: the truth file's resolution in its field, then OK.
// Nothing happens while no such dialog shows.
class TReproducaoMarcacao::TPerguntaResolucao : public QObject
{
public:
    // Watches the whole application only while it exists; ReproduzirFolha keeps it on its stack
    // for one sheet.
    TPerguntaResolucao(const QString &folha, int dpi, std::function<void(const QString &)> aoInformar)
        : FFolha(folha)
        , FDpi(dpi)
        , FAoInformar(std::move(aoInformar))
    {
        qApp->installEventFilter(this);
        // One open already, shown before the replay looked, is answered too.
        for (QWidget *janela : QApplication::topLevelWidgets()) {
            if (EhAPergunta(janela) && janela->isVisible())
                Agendar(janela);
        }
    }
    ~TPerguntaResolucao() override { qApp->removeEventFilter(this); }

    // Empty unless a question came that could not be answered.
    const QString &Falha() const { return FFalha; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // Always returns false, so the Show event still reaches the dialog.
        if (evento->type() == QEvent::Show && objeto->isWidgetType() && EhAPergunta(static_cast<QWidget *>(objeto)))
            Agendar(static_cast<QWidget *>(objeto));
        return false;
    }

private:
    static bool EhAPergunta(const QWidget *janela)
    {
        return janela->isWindow() && qobject_cast<const QDialog *>(janela) != nullptr
            && janela->objectName() == QLatin1String("frmResolucaoImagem");
    }

    // Answered from the dialog's own event loop, once it runs.
    void Agendar(QWidget *janela)
    {
        // The QPointer drops a dialog that was closed or deleted before the queued call runs, and
        // the zero timer defers the answer until the dialog's own loop handles events.
        const QPointer<QDialog> dialogo = static_cast<QDialog *>(janela);
        QTimer::singleShot(0, this, [this, dialogo] {
            if (!dialogo.isNull() && dialogo->isVisible())
                Responder(*dialogo);
        });
    }

    void Responder(QDialog &dialogo)
    {
        auto *campo = dialogo.findChild<QSpinBox *>(QStringLiteral("edtResolucao"));
        QAbstractButton *ok = nullptr;
        if (auto *caixa = dialogo.findChild<QDialogButtonBox *>())
            ok = caixa->button(QDialogButtonBox::Ok);
        QString falha;
        // Checked in order: the truth file has no resolution, then the dialog lacks its field or
        // an enabled OK, then the spin box will not hold the value.
        if (FDpi <= 0) {
            falha = QStringLiteral("A tela perguntou a resolução da imagem da folha %1, mas o arquivo de marcações não a informa.")
                        .arg(FFolha);
        } else if (campo == nullptr || ok == nullptr || !ok->isEnabled()) {
            falha = QStringLiteral("A pergunta da resolução da imagem da folha %1 não tem o campo da resolução e o botão OK.")
                        .arg(FFolha);
        } else {
            campo->setValue(FDpi);
            // QSpinBox clamps to its range, so a resolution outside it reads back as a different
            // value.
            if (campo->value() != FDpi)
                falha = QStringLiteral("A pergunta da resolução da imagem da folha %1 não aceita %2 dpi.").arg(FFolha).arg(FDpi);
        }
        if (falha.isEmpty()) {
            ClicarEm(ok, ok->rect().center());
            // A good answer leaves the dialog hidden with Accepted as its result; anything else
            // counts as a failure.
            if (dialogo.isVisible() || dialogo.result() != QDialog::Accepted)
                falha = QStringLiteral("A pergunta da resolução da imagem da folha %1 não aceitou a resposta de %2 dpi.")
                            .arg(FFolha)
                            .arg(FDpi);
        }
        if (!falha.isEmpty()) {
            // Only the first failure is kept; VerificarMensagens reports it at the next check.
            if (FFalha.isEmpty())
                FFalha = falha;
            // Left open, it would hold the screen for good.
            if (dialogo.isVisible())
                dialogo.reject();
            return;
        }
        if (FAoInformar)
            FAoInformar(QStringLiteral("Folha %1: a tela perguntou a resolução da imagem; respondida com %2 dpi.").arg(FFolha).arg(FDpi));
    }

    QString FFolha;
    int FDpi;
    std::function<void(const QString &)> FAoInformar;
    QString FFalha;
};

// --- Replay --------------------------------------------------------------------------

TReproducaoMarcacao::TReproducaoMarcacao(TfrmPasso3 &tela)
    : FTela(tela)
{
    // What the view itself took from each gesture, to check it against the truth.
    TVisualizadorFolha *view = FTela.Visualizador();
    // Counts left-button releases and keeps the last released pixel for Soltar to check. FReceptor
    // as the context ties both connections to this object's lifetime.
    QObject::connect(view, &TVisualizadorFolha::MouseSolto, &FReceptor, [this](Qt::MouseButton botao, const QPoint &pixel) {
        if (botao != Qt::LeftButton)
            return;
        ++FSolturas;
        FPixelSolto = pixel;
    });
    // Keeps the points of the last object created, or none when its handle is already gone, for
    // Marcar to check.
    QObject::connect(view, &TVisualizadorFolha::NovoObjeto, &FReceptor, [this, view](int handle) {
        ++FNovosObjetos;
        FPontosNovoObjeto = view->ExisteObjeto(handle) ? view->GetPontos(handle) : QVector<QPoint>();
    });
}

TReproducaoMarcacao::~TReproducaoMarcacao() = default;

const QString TReproducaoMarcacao::MensagemParada = QStringLiteral("A demonstração foi interrompida.");

// FAoPausar runs first at every pause. A stop is checked before and after the wait. A zero pause
// only processes pending events. A positive one runs a nested loop, so the screen keeps painting
// and handling input, and a stop set meanwhile takes effect as soon as the loop ends.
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

TfrmPasso3 &TReproducaoMarcacao::AbrirNoPasso3(TfrmAdicionarTeste &wizard)
{
    wizard.show();
    // Page index 2 is the wizard's third page, whose page must be the analysis screen, or the
    // assertion stops here.
    wizard.MostrarPasso(2);
    auto *passo3 = dynamic_cast<TfrmPasso3 *>(wizard.Pagina(2));
    DORV_ASSERT(passo3 != nullptr, QStringLiteral("O passo 3 do assistente não é a análise."));
    return *passo3;
}

QString TReproducaoMarcacao::ReproduzirFolhaComSuaVerdade(TFolhaDeTeste &folha)
{
    // A missing or bad truth file throws from Ler here, before ReproduzirFolha's own try block.
    const RFolhaVerdade verdade = RFolhaVerdade::Ler(RFolhaVerdade::ArquivoDaImagem(folha.GetNomeArquivoCompleto()));
    const QString falha = ReproduzirFolha(folha, verdade);
    // The stop message goes back bare so callers can match it; other failures get the sheet's file
    // name in front.
    if (falha.isEmpty() || falha == MensagemParada)
        return falha;
    return QStringLiteral("Folha %1: %2").arg(folha.GetNomeArquivo(), falha);
}

QString TReproducaoMarcacao::ReproduzirFolha(TFolhaDeTeste &folha, const RFolhaVerdade &verdade)
{
    TMensagensDaReproducao mensagens;
    gMensagens = &mensagens;
    // A question of the resolution may come as the sheet opens and each time
    // the screen reads it again after a confirmation.
    TPerguntaResolucao pergunta(folha.GetNomeArquivo(), verdade.DpiX, FAoInformar);
    FPergunta = &pergunta;
    FDeixadosDeFora.clear();
    FQtdReproduzidos = 0;
    QString falha;
    try {
        // A click on the sheet's node in the tree.
        QTreeWidgetItem *node = FTela.NodeDaFolha(&folha);
        if (node == nullptr)
            Falhar(QStringLiteral("A folha %1 não está na lista.").arg(folha.GetNumeroFolhaAsString()));
        FTela.tvFolhasDeTeste->scrollToItem(node);
        // The item is scrolled into view first so that the centre of its rectangle lies on the
        // viewport.
        ClicarEm(FTela.tvFolhasDeTeste->viewport(), FTela.tvFolhasDeTeste->visualItemRect(node).center());
        VerificarMensagens(QStringLiteral("abrir a folha"));
        if (FTela.GetFolhaAtual() != &folha)
            Falhar(QStringLiteral("A folha %1 não foi aberta.").arg(folha.GetNumeroFolhaAsString()));
        if (!FTela.EsperarImagem())
            Falhar(QStringLiteral("A imagem da folha não pôde ser lida."));
        VerificarMensagens(QStringLiteral("abrir a folha"));
        for (const RSubtesteVerdade &s : verdade.Subtestes) {
            // The menu offers a sub-test of a hand once per assessment.
            bool disponivel = false;
            // The last list entry matching this test and subtype decides availability.
            for (const RItemTesteDisponivel &item : folha.ListaTestesDisponiveis(s.Mao)) {
                if (item.TipoTeste == s.Tipo && item.SubTipo == s.SubTipo)
                    disponivel = item.Disponivel;
            }
            const QString nome = QStringLiteral("%1 da Mão %2").arg(NomeTeste(s.Tipo, s.SubTipo), NomeMao(s.Mao));
            if (!disponivel) {
                // With FDeixarDeFora set, a sub-test already in the assessment is skipped and
                // noted; otherwise it ends the sheet.
                if (!FDeixarDeFora)
                    Falhar(QStringLiteral("%1: a avaliação já tem este subteste.").arg(nome));
                FDeixadosDeFora << nome;
                if (FAoInformar)
                    FAoInformar(QStringLiteral("Folha %1: %2 deixado de fora; a avaliação já tem este subteste.")
                                    .arg(folha.GetNomeArquivo(), nome));
                continue;
            }
            if (FAoIniciarSubteste)
                FAoIniciarSubteste(s);
            falha = ReproduzirSubteste(s);
            if (!falha.isEmpty())
                break;
            ++FQtdReproduzidos;
        }
        // A sheet whose sub-tests were all skipped counts as a failure, naming them.
        if (falha.isEmpty() && !verdade.Subtestes.empty() && FQtdReproduzidos == 0) {
            Falhar(QStringLiteral("Nenhum subteste da folha pôde ser marcado: a avaliação já tem todos (%1).")
                       .arg(FDeixadosDeFora.join(QStringLiteral(", "))));
        }
    } catch (const EAppException &e) {
        falha = e.Message();
    }
    // Both pointers refer to objects on this stack frame, so they are cleared before it unwinds.
    FPergunta = nullptr;
    gMensagens = nullptr;
    return falha;
}

QString TReproducaoMarcacao::ReproduzirSubteste(const RSubtesteVerdade &subteste)
{
    std::unique_ptr<TMensagensDaReproducao> proprias;
    // Called outside ReproduzirFolha, this sets up its own collector for the one sub-test and
    // clears the global again at the end.
    if (gMensagens == nullptr) {
        proprias = std::make_unique<TMensagensDaReproducao>();
        gMensagens = proprias.get();
    }
    const QString nome = QStringLiteral("%1 da Mão %2").arg(NomeTeste(subteste.Tipo, subteste.SubTipo), NomeMao(subteste.Mao));
    QString falha;
    try {
        if (!FTela.EsperarImagem())
            Falhar(QStringLiteral("A imagem da folha não pôde ser lida."));
        VerificarMensagens(QStringLiteral("abrir a folha"));
        if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoFolhaAberta)
            Falhar(QStringLiteral("A tela não está pronta para selecionar a área."));
        FTemposDeSoltura.clear();
        FTempoAnalisar = 0;
        SelecionarArea(subteste.Area);
        EscolherNoMenu(subteste.Mao, subteste.Tipo, subteste.SubTipo);
        // Set only after the menu choice, because SelecionarArea clears it; from here NaVista and
        // NaFolha use the half-turn mapping for left-hand stairs and circles.
        FGirada = subteste.Mao == TMao::Esquerda
            && (subteste.Tipo == TTiposDeTeste::Escadas || subteste.Tipo == TTiposDeTeste::Circulos);
        QString linhaAssistida;
        if (FAssistida) {
            linhaAssistida = MarcarComPropostas(subteste);
        } else {
            // Proposals the screen offered by itself are put aside, as by a
            // user who marks by hand.
            if (!FTela.GetPropostas().empty())
                ClicarBotao(FTela.btReiniciarAnalise);
            VerificarMensagens(QStringLiteral("reiniciar a análise"));
            for (const RMarcaVerdade &marca : subteste.Marcas)
                Marcar(marca);
            // FTempoAnalisar keeps how long the screen took to handle the release on the analyse
            // button, in nanoseconds.
            FTempoAnalisar = ClicarBotao(FTela.btExecutarAnalise);
            VerificarMensagens(QStringLiteral("analisar"));
            if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoAnalisado)
                Falhar(QStringLiteral("A análise não foi executada."));
            CompararValores(subteste);
        }
        // Confirm or undo, whichever FConfirmar picks, must bring the screen back to an open
        // sheet, ready for the next area.
        ClicarBotao(FConfirmar ? FTela.btConfirmarAnalise : FTela.btUndo);
        VerificarMensagens(QStringLiteral("confirmar a análise"));
        if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoFolhaAberta)
            Falhar(QStringLiteral("A análise não foi confirmada."));
        ++FResumo.Subtestes;
        if (FAssistida && FAoInformar && FTela.GetFolhaAtual() != nullptr)
            FAoInformar(QStringLiteral("Folha %1: %2: %3").arg(FTela.GetFolhaAtual()->GetNomeArquivo(), nome, linhaAssistida));
    } catch (const EAppException &e) {
        // Once a stop is requested, the failure is the bare stop message whatever the exception
        // said.
        falha = FParar ? MensagemParada : nome + QStringLiteral(": ") + e.Message();
        // A menu left open would take every later click.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Cleared here; the presenter itself is restored when the local collector is destroyed at
    // return.
    if (proprias)
        gMensagens = nullptr;
    return falha;
}

void TReproducaoMarcacao::VerificarMensagens(const QString &passo)
{
    // A failed resolution answer is reported before any message.
    if (FPergunta != nullptr && !FPergunta->Falha().isEmpty())
        Falhar(FPergunta->Falha());
    if (gMensagens == nullptr)
        return;
    // All messages collected so far are scanned, so one error keeps failing each later check until
    // the collector is cleared or replaced.
    for (const auto &m : gMensagens->Presenter().Mensagens()) {
        if (m.Tipo == TTipoMensagem::tmErro || m.Tipo == TTipoMensagem::tmAlerta)
            Falhar(QStringLiteral("ao %1: %2").arg(passo, m.Texto));
    }
}

// --- Values -----------------------------------------------------------------------------

namespace {

// The values the screen lists under a test's node ("Nome = valor"), by name.
QMap<QString, QString> ValoresListados(const QTreeWidgetItem *node)
{
    // Splits at the last " = ": "Amplitude = 1,25" gives "Amplitude" and "1,25". Lines without the
    // separator, or starting with it, are skipped, and a repeated name keeps its last value.
    QMap<QString, QString> valores;
    if (node == nullptr)
        return valores;
    const QLatin1String separador(" = ");
    for (int i = 0; i < node->childCount(); ++i) {
        const QString texto = node->child(i)->text(0);
        const qsizetype posicao = texto.lastIndexOf(separador);
        if (posicao > 0)
            valores.insert(texto.left(posicao), texto.mid(posicao + separador.size()));
    }
    return valores;
}

} // namespace

void TReproducaoMarcacao::CompararValores(const RSubtesteVerdade &subteste)
{
    if (subteste.Valores.isEmpty())
        return;
    // Values that need a partner test still missing are not listed; every
    // one listed must be the truth's, and one at least must be there.
    const QMap<QString, QString> listados = ValoresListados(FTela.NodeTesteAtual());
    // Values are read in the system locale, the same one used to print the expected value.
    const QLocale local;
    int comparados = 0;
    for (auto it = listados.begin(); it != listados.end(); ++it) {
        if (!subteste.Valores.contains(it.key()))
            continue;
        bool ok = false;
        const double valor = local.toDouble(it.value(), &ok);
        const double esperado = subteste.Valores.value(it.key());
        // A listed value that does not parse, or that differs from the truth by more than
        // ToleranciaListada, stops the replay; the 1e-9 absorbs floating-point rounding at the
        // limit.
        if (!ok || std::abs(valor - esperado) > ToleranciaListada + 1e-9) {
            Falhar(QStringLiteral("A análise listou %1 = %2, e o arquivo de marcações dá %3.")
                       .arg(it.key(), it.value(), local.toString(esperado, 'f', 3)));
        }
        ++comparados;
    }
    // With values in the truth file, at least one of them must be listed.
    if (comparados == 0) {
        Falhar(QStringLiteral("A análise não listou nenhum dos valores do arquivo de marcações (%1).")
                   .arg(QStringList(subteste.Valores.keys()).join(QStringLiteral(", "))));
    }
}

// --- Gestures ---------------------------------------------------------------------------

QRect TReproducaoMarcacao::PartePrincipal() const
{
    // A margin around gestures, so that no point lies on the view's edge.
    const int margem = 24;
    // A viewport of 800 x 600 gives the rectangle from (24, 24) of 752 x 552.
    const QRect tela = FTela.Visualizador()->viewport()->rect();
    return tela.adjusted(margem, margem, -margem, -margem);
}

void TReproducaoMarcacao::MostrarPixels(const QVector<QPoint> &pixels)
{
    TVisualizadorFolha &view = *FTela.Visualizador();
    // A screen pixel must not cover more than one image pixel, or a mouse
    // could not point at every one of them.
    if (view.GetZoom() < 100.0)
        view.SetZoom(100.0);
    const QRect parte = PartePrincipal();
    bool todos = true;
    for (const QPoint &p : pixels)
        todos = todos && parte.contains(NaTela(p));
    // When a point lies outside, the view centres on the box around all points if it fits at the
    // current zoom, else on the first point; Arrastar then scrolls along with SeguirPixel.
    if (!todos) {
        QRect alvo;
        for (const QPoint &p : pixels)
            alvo |= QRect(p, QSize(1, 1));
        const double escala = view.GetZoom() / 100.0;
        // A gesture larger than the view is followed as it is made.
        const bool cabe = alvo.width() * escala <= parte.width() && alvo.height() * escala <= parte.height();
        view.centerOn(cabe ? QRectF(alvo).center() : QRectF(QRect(pixels.first(), QSize(1, 1))).center());
    }
    // Lets the scroll take effect before the first point is tested on the viewport.
    Pausa(0);
    if (!view.viewport()->rect().contains(NaTela(pixels.first()))) {
        const QPoint p = NaFolha(pixels.first());
        Falhar(QStringLiteral("O ponto (%1, %2) não pôde ser mostrado na tela.").arg(p.x()).arg(p.y()));
    }
}

void TReproducaoMarcacao::SeguirPixel(const QPoint &pixel)
{
    TVisualizadorFolha &view = *FTela.Visualizador();
    if (!PartePrincipal().contains(NaTela(pixel)))
        view.centerOn(QRectF(QRect(pixel, QSize(1, 1))).center());
}

QPoint TReproducaoMarcacao::NaTela(const QPoint &pixel) const
{
    // A mouse gives whole screen positions: the one nearest to the pixel's
    // centre that falls on that pixel, when the zoom allows it.
    const TVisualizadorFolha &view = *FTela.Visualizador();
    // PosicaoNaTela gives the pixel's centre on screen. The position below-right of it and its
    // eight neighbours are tried, dy and dx each in order 0, 1, -1. A centre at (10.5, 20.5) tries
    // (10, 20) first. Rounding is the fallback.
    const QPointF centro = view.PosicaoNaTela(pixel);
    const QPoint base(static_cast<int>(std::floor(centro.x())), static_cast<int>(std::floor(centro.y())));
    for (int dy : {0, 1, -1}) {
        for (int dx : {0, 1, -1}) {
            const QPoint p = base + QPoint(dx, dy);
            if (view.PixelEm(QPointF(p)) == pixel)
                return p;
        }
    }
    return centro.toPoint();
}

QPoint TReproducaoMarcacao::NaTelaConferido(const QPoint &pixel) const
{
    const QPoint posicao = NaTela(pixel);
    const QPoint recebido = FTela.Visualizador()->PixelEm(QPointF(posicao));
    // Failures are reported in sheet coordinates through NaFolha, with the zoom that caused them.
    if (recebido != pixel) {
        const QPoint a = NaFolha(recebido), b = NaFolha(pixel);
        Falhar(QStringLiteral("O mouse cairia no pixel (%1, %2) da folha, e não no (%3, %4) do arquivo de marcações (zoom de %5%).")
                   .arg(a.x())
                   .arg(a.y())
                   .arg(b.x())
                   .arg(b.y())
                   .arg(FTela.Visualizador()->GetZoom(), 0, 'f', 1));
    }
    return posicao;
}

QPoint TReproducaoMarcacao::NaFolha(const QPoint &pixel) const
{
    if (!FRecortada)
        return pixel;
    // Undoes NaVista. With area left 100 and top 200, view pixel (5, 7) is sheet (105, 207).
    // Turned, with right 300 and bottom 400, it is (295, 393).
    return FGirada ? QPoint(FAreaRecortada.right() - pixel.x(), FAreaRecortada.bottom() - pixel.y())
                   : pixel + FAreaRecortada.topLeft();
}

// Every event goes to the view's viewport, whose coordinates NaTela gives.
void TReproducaoMarcacao::Mouse(int tipo, const QPoint &posicao, Qt::MouseButton botao, Qt::MouseButtons botoes)
{
    // Alt held: a point goes exactly where the truth puts it, never drawn
    // to an ink feature nearby as a hand mark is.
    EnviarMouse(FTela.Visualizador()->viewport(), static_cast<QEvent::Type>(tipo), posicao, botao, botoes, Qt::AltModifier);
}

void TReproducaoMarcacao::Arrastar(const QPoint &a, const QPoint &b)
{
    MostrarPixels({a, b});
    const QPoint inicio = NaTelaConferido(a);
    // Hover, then press at the checked start; the release is left to Soltar.
    Mouse(QEvent::MouseMove, inicio, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, inicio, Qt::LeftButton, Qt::LeftButton);
    // About a third of the pause for the whole drag; the view scrolls along
    // when the pointer would leave it.
    const int passos = FIntervalo > 0 ? 12 : 4;
    for (int i = 1; i <= passos; ++i) {
        if (FIntervalo > 0)
            Pausa(FIntervalo / 36);
        // Integer interpolation; the last step lands exactly on b. Intermediate moves use NaTela
        // unchecked, and only the ends are verified.
        const QPoint p = a + (b - a) * i / passos;
        SeguirPixel(p);
        Mouse(QEvent::MouseMove, NaTela(p), Qt::NoButton, Qt::LeftButton);
    }
}

void TReproducaoMarcacao::Soltar(const QPoint &pixel)
{
    const QPoint posicao = NaTelaConferido(pixel);
    // The view's MouseSolto handler, connected in the constructor, must raise FSolturas and report
    // this very pixel.
    const int solturas = FSolturas;
    // The screen handles the release in the event itself; the events then
    // pending paint what changed (the mark, the instruction).
    QElapsedTimer relogio;
    relogio.start();
    Mouse(QEvent::MouseButtonRelease, posicao, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    // Holds the time of the release and of the events it left pending, in nanoseconds.
    FTemposDeSoltura.push_back(relogio.nsecsElapsed());
    if (FSolturas == solturas)
        Falhar(QStringLiteral("A tela não recebeu a soltura do botão do mouse."));
    if (FPixelSolto != pixel) {
        const QPoint a = NaFolha(FPixelSolto), b = NaFolha(pixel);
        Falhar(QStringLiteral("A tela recebeu o pixel (%1, %2) da folha, e não o (%3, %4) do arquivo de marcações.")
                   .arg(a.x())
                   .arg(a.y())
                   .arg(b.x())
                   .arg(b.y()));
    }
}

void TReproducaoMarcacao::SelecionarArea(const QRect &area)
{
    // Both cleared so the area's points are whole-sheet pixels: before a test is chosen the view
    // shows the full sheet.
    FRecortada = false;
    FGirada = false;
    Arrastar(area.topLeft(), area.bottomRight());
    Soltar(area.bottomRight());
    ++FResumo.Acoes;
    // The area's release time is not kept with the marks' times.
    FTemposDeSoltura.clear();
    Pausa(FIntervalo);
    VerificarMensagens(QStringLiteral("selecionar a área"));
    if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoAreaSelecionada)
        Falhar(QStringLiteral("A área não foi selecionada."));
    const QRect selecionada = FTela.Vetorizador().AreaSelecionada();
    // The area selected must match the truth exactly; it then becomes FAreaRecortada for the
    // mappings.
    if (selecionada != area) {
        Falhar(QStringLiteral("A tela selecionou a área (%1, %2, %3, %4), e não a (%5, %6, %7, %8) do arquivo de marcações.")
                   .arg(selecionada.left())
                   .arg(selecionada.top())
                   .arg(selecionada.right())
                   .arg(selecionada.bottom())
                   .arg(area.left())
                   .arg(area.top())
                   .arg(area.right())
                   .arg(area.bottom()));
    }
    FAreaRecortada = selecionada;
}

QWidget *TReproducaoMarcacao::EsperarPopup(QWidget *diferenteDe, int limiteMs)
{
    QElapsedTimer relogio;
    relogio.start();
    // Polls every 10 ms through Pausa, so a stop is honoured while waiting; diferenteDe lets a
    // submenu be told apart from the menu still open.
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
    auto *m = qobject_cast<QMenu *>(menu);
    QAction *acao = nullptr;
    // An exact text match is needed, and the last matching action wins.
    for (QAction *a : m->actions()) {
        if (a->text() == texto)
            acao = a;
    }
    if (acao == nullptr)
        Falhar(QStringLiteral("O item \"%1\" não está no menu.").arg(texto));
    if (!acao->isEnabled())
        Falhar(QStringLiteral("O item \"%1\" está desabilitado no menu.").arg(texto));
    const QPoint centro = m->actionGeometry(acao).center();
    // Hovers over the item before clicking, for a quarter of the pause, as a hand would.
    EnviarMouse(m, QEvent::MouseMove, centro, Qt::NoButton, Qt::NoButton);
    Pausa(FIntervalo / 4);
    ClicarEm(m, centro);
    ++FResumo.Acoes;
}

void TReproducaoMarcacao::EscolherNoMenu(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
{
    // The menu may have opened by itself as the area was released;
    // otherwise a right click over the selected area opens it.
    QWidget *menu = QApplication::activePopupWidget();
    // A menu already open counts only if it is the screen's test menu.
    if (menu == nullptr || menu != FTela.MenuTestes()) {
        MostrarPixels({FAreaRecortada.center()});
        const QPoint centro = NaTela(FAreaRecortada.center());
        Mouse(QEvent::MouseButtonPress, centro, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, centro, Qt::RightButton, Qt::NoButton);
        QWidget *viewport = FTela.Visualizador()->viewport();
        // The context-menu event is sent explicitly after the right click, at the same position.
        QContextMenuEvent menuEvento(QContextMenuEvent::Mouse, centro, viewport->mapToGlobal(centro));
        QApplication::sendEvent(viewport, &menuEvento);
        ++FResumo.Acoes;
        // Up to 3 seconds for the menu to show.
        menu = EsperarPopup(nullptr, 3000);
    }
    if (menu == nullptr || menu != FTela.MenuTestes())
        Falhar(QStringLiteral("O menu dos testes não apareceu."));
    Pausa(FIntervalo / 2);
    ClicarNoMenu(menu, TfrmPasso3::NomeDaMao(mao));
    // The hand's submenu is the popup that appears other than the menu itself.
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
    // The view now shows the selected area alone.
    FRecortada = true;
}

void TReproducaoMarcacao::Marcar(const RMarcaVerdade &marca)
{
    // Truth points are in whole-sheet pixels; NaVista brings them to the cropped view before any
    // gesture.
    const QVector<QPoint> pontos = NaVista(marca);
    switch (marca.Tipo) {
    case RMarcaVerdade::Reta:
    case RMarcaVerdade::Retangulo: {
        const int novos = FNovosObjetos;
        Arrastar(pontos[0], pontos[1]);
        Soltar(pontos[1]);
        ++FResumo.Acoes;
        // The object drawn, while the marking keeps it on screen, holds both
        // pixels (a box keeps its upper left corner first).
        if (FNovosObjetos != novos && FPontosNovoObjeto.size() == 2) {
            const bool caixa = marca.Tipo == RMarcaVerdade::Retangulo;
            const QVector<QPoint> esperados = caixa ? QVector<QPoint>{QRect(pontos[0], pontos[1]).normalized().topLeft(),
                                                                      QRect(pontos[0], pontos[1]).normalized().bottomRight()}
                                                    : pontos;
            if (FPontosNovoObjeto != esperados) {
                const QPoint a = NaFolha(FPontosNovoObjeto[0]), b = NaFolha(FPontosNovoObjeto[1]);
                Falhar(QStringLiteral("A marca desenhada vai de (%1, %2) a (%3, %4) na folha, e não de (%5, %6) a (%7, %8) como no "
                                      "arquivo de marcações.")
                           .arg(a.x())
                           .arg(a.y())
                           .arg(b.x())
                           .arg(b.y())
                           .arg(marca.Pontos[0].x())
                           .arg(marca.Pontos[0].y())
                           .arg(marca.Pontos[1].x())
                           .arg(marca.Pontos[1].y()));
            }
        }
        break;
    }
    case RMarcaVerdade::Clique:
    case RMarcaVerdade::Vertices:
        // Each click or vertex is shown, pressed and released on its own, with a quarter pause
        // between.
        for (const QPoint &p : pontos) {
            MostrarPixels({p});
            const QPoint a = NaTelaConferido(p);
            Mouse(QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
            Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
            Soltar(p);
            ++FResumo.Acoes;
            Pausa(FIntervalo / 4);
        }
        break;
    }
    // One full pause after the whole mark, then the messages it raised are checked.
    Pausa(FIntervalo);
    VerificarMensagens(QStringLiteral("marcar"));
}

// --- Assisted marking -------------------------------------------------------------------

QVector<QPoint> TReproducaoMarcacao::NaVista(const RMarcaVerdade &marca) const
{
    // From the whole sheet to the cropped (and maybe turned) image.
    QVector<QPoint> pontos;
    // With area top-left (100, 200), sheet pixel (130, 260) is view (30, 60); turned, with right
    // 300 and bottom 400, it is (170, 140).
    for (const QPoint &p : marca.Pontos) {
        pontos << (FGirada ? QPoint(FAreaRecortada.right() - p.x(), FAreaRecortada.bottom() - p.y())
                           : p - FAreaRecortada.topLeft());
    }
    return pontos;
}

QStringList TReproducaoMarcacao::MensagensDeErroDesde(size_t desde) const
{
    QStringList erros;
    if (gMensagens == nullptr)
        return erros;
    const auto &mensagens = gMensagens->Presenter().Mensagens();
    // Starts at desde so messages from before a step are not counted against it.
    for (size_t i = desde; i < mensagens.size(); ++i) {
        if (mensagens[i].Tipo == TTipoMensagem::tmErro || mensagens[i].Tipo == TTipoMensagem::tmAlerta)
            erros << mensagens[i].Texto;
    }
    return erros;
}

QString TReproducaoMarcacao::MarcarComPropostas(const RSubtesteVerdade &subteste)
{
    // Proposals come by themselves once the test is chosen, unless the user
    // switched that off: then the button asks for them.
    if (FTela.GetPropostas().empty() && FTela.btSugerirMarcacoes->isEnabled())
        ClicarBotao(FTela.btSugerirMarcacoes);
    const std::vector<assist::TMarcaProposta> propostas = FTela.GetPropostas();

    // How far each proposal lies from the truth's mark, in millimetres.
    const TVisualizadorFolha &view = *FTela.Visualizador();
    // Millimetres per pixel, 25.4 / dpi: at 300 dpi a 3-pixel offset is about 0.25 mm. An unknown
    // dpi gives 0, which makes every distance 0.
    const double mmX = view.GetDpiX() > 0 ? 25.4 / view.GetDpiX() : 0;
    const double mmY = view.GetDpiY() > 0 ? 25.4 / view.GetDpiY() : 0;
    double maior = 0;
    int perto = 0;
    for (size_t i = 0; i < subteste.Marcas.size(); ++i) {
        const RMarcaVerdade &marca = subteste.Marcas[i];
        const QVector<QPoint> verdade = NaVista(marca);
        double d = std::numeric_limits<double>::infinity();
        // Proposal i is measured only against mark i, and only with the same point count and the
        // same kind value; its distance is the largest of its point distances, otherwise it stays
        // infinite.
        if (i < propostas.size() && static_cast<size_t>(verdade.size()) == propostas[i].Pontos.size()
            && static_cast<int>(propostas[i].Tipo) == static_cast<int>(marca.Tipo)) {
            d = 0;
            for (qsizetype k = 0; k < verdade.size(); ++k) {
                const double dx = (propostas[i].Pontos[static_cast<size_t>(k)].X - verdade[k].x()) * mmX;
                const double dy = (propostas[i].Pontos[static_cast<size_t>(k)].Y - verdade[k].y()) * mmY;
                d = std::max(d, std::hypot(dx, dy));
            }
        }
        // One unmatched mark makes the largest distance infinite, reported below as no whole
        // proposal.
        maior = std::max(maior, d);
        if (d <= ToleranciaAssistidaMm + 1e-9)
            ++perto;
    }
    FResumo.Marcas += static_cast<int>(subteste.Marcas.size());
    FResumo.MarcasPerto += perto;

    // Accepted unchanged: the screen feeds them to the marking and analyses.
    const size_t desde = gMensagens != nullptr ? gMensagens->Presenter().Mensagens().size() : 0;
    bool aceitas = false;
    QString refeito;
    if (!propostas.empty() && FTela.btAceitarMarcacoes->isEnabled()) {
        FTempoAnalisar = ClicarBotao(FTela.btAceitarMarcacoes);
        aceitas = FTela.GetEstadoDoTeste() == TfrmPasso3::EstadoAnalisado && MensagensDeErroDesde(desde).isEmpty();
        // A proposal that stopped short: the marks it found are taken, the
        // rest is marked by hand, then analysed.
        if (!aceitas && MensagensDeErroDesde(desde).isEmpty() && FTela.GetPropostas().empty()
            && propostas.size() < subteste.Marcas.size()) {
            for (size_t i = propostas.size(); i < subteste.Marcas.size(); ++i)
                Marcar(subteste.Marcas[i]);
            FTempoAnalisar = ClicarBotao(FTela.btExecutarAnalise);
            aceitas = FTela.GetEstadoDoTeste() == TfrmPasso3::EstadoAnalisado && MensagensDeErroDesde(desde).isEmpty();
            refeito = QStringLiteral("; %1 de %2 marcas feitas à mão").arg(subteste.Marcas.size() - propostas.size()).arg(subteste.Marcas.size());
        }
    }
    if (!aceitas) {
        // What a user does with a proposal the marking cannot use: start the
        // sub-test again and mark it by hand.
        const QStringList erros = MensagensDeErroDesde(desde);
        // Cleared so the errors the proposals caused do not fail the hand marking; they are kept
        // in erros for the report line.
        if (gMensagens != nullptr)
            gMensagens->Presenter().ClearMensagens();
        // Restart only if the screen moved past the chosen test or still shows proposals.
        if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoTesteEscolhido || !FTela.GetPropostas().empty())
            ClicarBotao(FTela.btReiniciarAnalise);
        VerificarMensagens(QStringLiteral("reiniciar a análise"));
        if (!FTela.GetPropostas().empty())
            Falhar(QStringLiteral("As propostas continuam na tela depois de \"Reiniciar\"."));
        for (const RMarcaVerdade &marca : subteste.Marcas)
            Marcar(marca);
        FTempoAnalisar = ClicarBotao(FTela.btExecutarAnalise);
        ++FResumo.RefeitosAMao;
        refeito = erros.isEmpty() ? QStringLiteral("; marcado à mão") : QStringLiteral("; marcado à mão (%1)").arg(erros.join(QLatin1Char(' ')));
    }
    VerificarMensagens(QStringLiteral("analisar"));
    if (FTela.GetEstadoDoTeste() != TfrmPasso3::EstadoAnalisado)
        Falhar(QStringLiteral("A análise não foi executada."));

    // The values listed, against the truth's.
    const QMap<QString, QString> listados = ValoresListados(FTela.NodeTesteAtual());
    const QLocale local;
    QStringList foraDaTolerancia;
    for (auto it = listados.begin(); it != listados.end(); ++it) {
        if (!subteste.Valores.contains(it.key()))
            continue;
        bool ok = false;
        const double valor = local.toDouble(it.value(), &ok);
        ++FResumo.Valores;
        const double esperado = subteste.Valores.value(it.key());
        // Values outside the wider tolerance, ToleranciaAssistidaMm plus ToleranciaListada, are
        // listed in the report and do not stop the replay.
        if (ok && std::abs(valor - esperado) <= ToleranciaAssistidaMm + ToleranciaListada + 1e-9)
            ++FResumo.ValoresPerto;
        else
            foraDaTolerancia << QStringLiteral("%1 = %2 (verdade %3)").arg(it.key(), it.value(), local.toString(esperado, 'f', 2));
    }

    // Largest distance with two decimals, or the no-whole-proposal text when it is infinite.
    const QString distancia = std::isfinite(maior) ? local.toString(maior, 'f', 2) + QStringLiteral(" mm")
                                                    : QStringLiteral("sem proposta inteira");
    const QString valores = foraDaTolerancia.isEmpty() ? QString()
                                                       : QStringLiteral("; valores além de 0,3: %1").arg(foraDaTolerancia.join(QStringLiteral(", ")));
    return QStringLiteral("maior distância %1 (%2 de %3 marcas a até 0,3 mm)%4%5")
        .arg(distancia)
        .arg(perto)
        .arg(subteste.Marcas.size())
        .arg(refeito, valores);
}

qint64 TReproducaoMarcacao::ClicarBotao(QWidget *botao)
{
    // A disabled button stops the replay, named by its accessible name.
    if (!botao->isEnabled())
        Falhar(QStringLiteral("O botão \"%1\" está desabilitado.").arg(botao->accessibleName()));
    const QPoint centro = botao->rect().center();
    qint64 tempo = 0;
    // Press and release each run their pending events; the time returned is the release's, the one
    // that triggers the click.
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QElapsedTimer relogio;
        relogio.start();
        EnviarMouse(botao, tipo, centro, Qt::LeftButton, tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton);
        QApplication::processEvents();
        tempo = relogio.nsecsElapsed();
    }
    ++FResumo.Acoes;
    Pausa(FIntervalo);
    return tempo;
}
