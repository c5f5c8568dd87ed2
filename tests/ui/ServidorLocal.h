#pragma once

// A small HTTP server on the loopback address for the update check tests.

#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// A small HTTP/1.0 server on the loopback address, answering GET requests
// from a table of paths; "mudo" accepts connections and never answers.
class TServidorLocal : public QObject
{
public:
    TServidorLocal()
    {
        EXPECT_TRUE(FServidor.listen(QHostAddress::LocalHost));
        connect(&FServidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = FServidor.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    if (!buffer->contains("\r\n\r\n") || Mudo)
                        return;
                    const QList<QByteArray> linha = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    const QString caminho = linha.size() > 1 ? QString::fromLatin1(linha[1]) : QString();
                    Pedidos << caminho;
                    QByteArray resposta;
                    if (Arquivos.contains(caminho)) {
                        const QByteArray corpo = Arquivos.value(caminho);
                        resposta = "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
                    } else {
                        resposta = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                    }
                    s->write(resposta);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServidor.serverPort()); }

    QMap<QString, QByteArray> Arquivos;
    QStringList Pedidos;
    bool Mudo = false;

private:
    QTcpServer FServidor;
};
