#pragma once

#include "FakeUserPrompts.h"
#include "app/shell/CCommandLine.h"
#include "app/shell/CVantrelApp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Each test gets its own config, runtime and data directories and a fresh application object driven by a
// fake user.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            m_saved.emplace_back(name, qgetenv(name));
            const QString path = m_dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(name, path.toLocal8Bit());
        }
        MakeApp();
    }

    void TearDown() override {
        m_app.reset();
        for (const auto& [name, value] : m_saved) {
            qputenv(name, value);
        }
    }

    void MakeApp() {
        m_app.reset();
        m_app = std::make_unique<CVantrelApp>();
        auto prompts = std::make_unique<FakeUserPrompts>();
        m_prompts = prompts.get();
        m_app->SetUserPrompts(std::move(prompts));
        m_app->SetProgramName(QStringLiteral("vantrel-test"));
    }

    bool Start(const QStringList& arguments = {}) {
        return m_app->InitInstance(CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + arguments));
    }

    [[nodiscard]] QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    std::unique_ptr<CVantrelApp> m_app;
    FakeUserPrompts* m_prompts = nullptr;
};
