// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const livePage = {
  "items": [
    {
      "id": "quv-pick:anthropic-skills",
      "name": "anthropic-skills",
      "description": "Anthropic's public collection of example skills.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/skills",
      "source": "https://github.com/anthropics/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": null,
      "category": "icerik",
      "pick": {
        "id": "anthropic-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 18,
        "agents": [
          "claude",
          "codex",
          "opencode"
        ],
        "summary": {
          "en": "Anthropic's own example skills: documents, design and testing.",
          "tr": "Anthropic'in örnek skill'leri: belgeler, tasarım ve test."
        },
        "pitch": {
          "en": "Let your agent read and write Word, PDF, PowerPoint and Excel files.",
          "tr": "Ajanınız Word, PDF, PowerPoint ve Excel dosyalarını okuyup yazsın."
        },
        "about": {
          "en": {
            "what": "Anthropic's public collection of example skills.",
            "use": "Good for document work and as a model for writing your own skills.",
            "does": [
              "Creates and edits docx, pdf, pptx and xlsx files.",
              "Builds web artifacts and tests web apps with Playwright.",
              "Guides you through writing new skills and MCP servers."
            ],
            "ask": "Fill in this PDF form with the details from my notes."
          },
          "tr": {
            "what": "Anthropic'in herkese açık örnek skill koleksiyonu.",
            "use": "Belge işleri için ve kendi skill'inizi yazarken örnek olarak işe yarar.",
            "does": [
              "docx, pdf, pptx ve xlsx dosyaları oluşturur ve düzenler.",
              "Web eserleri kurar, web uygulamalarını Playwright ile test eder.",
              "Yeni skill ve MCP sunucusu yazmada yol gösterir."
            ],
            "ask": "Notlarımdaki bilgilerle bu PDF formunu doldur."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "/plugin marketplace add anthropics/skills",
            "note": {
              "en": "Adds the repository as a plugin marketplace.",
              "tr": "Depoyu plugin pazarı olarak ekler."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "/plugin install document-skills@anthropic-agent-skills",
            "note": {
              "en": "Installs the document skills.",
              "tr": "Belge skill'lerini kurar."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "git clone https://github.com/anthropics/skills.git\nmkdir -p ~/.claude/skills\ncp -r skills/skills/pdf ~/.claude/skills/",
            "note": {
              "en": "Or copy one skill by hand; here the PDF skill.",
              "tr": "Ya da tek bir skill'i elle kopyalayın; burada PDF skill'i."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/anthropics/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:superpowers",
      "name": "superpowers",
      "description": "Jesse Vincent's skills library for software development with coding agents.",
      "type": "skill",
      "author": "obra",
      "repo": "obra/superpowers",
      "source": "https://github.com/obra/superpowers",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "kod",
      "pick": {
        "id": "superpowers",
        "label": {
          "en": "Plugin",
          "tr": "Plugin"
        },
        "skills": 14,
        "agents": [
          "claude",
          "codex",
          "opencode"
        ],
        "summary": {
          "en": "A disciplined way of working: plan, test first, verify.",
          "tr": "Disiplinli çalışma: plan, önce test, doğrulama."
        },
        "pitch": {
          "en": "Give your agent the habits of a careful senior engineer.",
          "tr": "Ajanınıza dikkatli bir kıdemli mühendisin alışkanlıklarını kazandırın."
        },
        "about": {
          "en": {
            "what": "Jesse Vincent's skills library for software development with coding agents.",
            "use": "Good for long coding tasks where the agent should plan, test and check its own work.",
            "does": [
              "Brainstorms a design and writes an implementation plan.",
              "Works test-first and debugs systematically.",
              "Uses git worktrees and sub-agents and asks for code review."
            ],
            "ask": "Let's brainstorm the design of this feature before writing code."
          },
          "tr": {
            "what": "Jesse Vincent'in kod ajanlarıyla yazılım geliştirme için skill kütüphanesi.",
            "use": "Ajanın plan yapması, test etmesi ve kendi işini denetlemesi gereken uzun kod işlerinde işe yarar.",
            "does": [
              "Tasarım için beyin fırtınası yapar ve uygulama planı yazar.",
              "Önce testi yazar ve hataları sistemli ayıklar.",
              "Git worktree ve alt ajanlar kullanır, kod incelemesi ister."
            ],
            "ask": "Kodu yazmadan önce bu özelliğin tasarımı için beyin fırtınası yapalım."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "/plugin marketplace add obra/superpowers-marketplace",
            "note": {
              "en": "Adds the marketplace that carries the plugin.",
              "tr": "Plugin'i taşıyan pazarı ekler."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "/plugin install superpowers@superpowers-marketplace",
            "note": {
              "en": "Installs the plugin; restart Claude Code afterwards.",
              "tr": "Plugin'i kurar; ardından Claude Code'u yeniden başlatın."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/obra/superpowers into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          },
          {
            "agent": "opencode",
            "name": "OpenCode",
            "command": "Install the skills from https://github.com/obra/superpowers into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:openai-skills",
      "name": "openai-skills",
      "description": "OpenAI's public catalog of skills for Codex.",
      "type": "skill",
      "author": "openai",
      "repo": "openai/skills",
      "source": "https://github.com/openai/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "Apache-2.0",
      "category": "kod",
      "pick": {
        "id": "openai-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 10,
        "agents": [
          "codex"
        ],
        "summary": {
          "en": "OpenAI's skills catalog for Codex.",
          "tr": "OpenAI'ın Codex için skill kataloğu."
        },
        "pitch": {
          "en": "Plans, CI fixes and Linear and Notion work, straight from Codex.",
          "tr": "Planlar, CI düzeltmeleri, Linear ve Notion işleri doğrudan Codex'ten."
        },
        "about": {
          "en": {
            "what": "OpenAI's public catalog of skills for Codex.",
            "use": "Good for everyday Codex work around GitHub, Linear and Notion.",
            "does": [
              "Writes a plan before larger changes.",
              "Fixes failing GitHub checks and answers review comments.",
              "Installs further skills with its skill installer."
            ],
            "ask": "Fix the failing CI checks on this pull request."
          },
          "tr": {
            "what": "OpenAI'ın Codex için herkese açık skill kataloğu.",
            "use": "GitHub, Linear ve Notion çevresindeki günlük Codex işleri için işe yarar.",
            "does": [
              "Büyük değişikliklerden önce plan yazar.",
              "Başarısız GitHub denetimlerini düzeltir, inceleme yorumlarını yanıtlar.",
              "Skill yükleyicisiyle başka skill'ler kurar."
            ],
            "ask": "Bu pull request'teki başarısız CI denetimlerini düzelt."
          }
        },
        "setup": [
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the gh-fix-ci skill from https://github.com/openai/skills.",
            "note": {
              "en": "Send this to Codex; restart it to load the new skill.",
              "tr": "Bunu Codex'e gönderin; yeni skill için onu yeniden başlatın."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:vercel-agent-skills",
      "name": "vercel-agent-skills",
      "description": "Vercel's collection of agent skills for web development.",
      "type": "skill",
      "author": "vercel-labs",
      "repo": "vercel-labs/agent-skills",
      "source": "https://github.com/vercel-labs/agent-skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "site",
      "pick": {
        "id": "vercel-agent-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 7,
        "agents": [
          "claude",
          "codex",
          "opencode",
          "antigravity"
        ],
        "summary": {
          "en": "Vercel's React, Next.js and deployment know-how.",
          "tr": "Vercel'in React, Next.js ve yayınlama bilgisi."
        },
        "pitch": {
          "en": "Have your agent review UI code the way Vercel's engineers would.",
          "tr": "Ajanınız arayüz kodunu Vercel mühendisleri gibi incelesin."
        },
        "about": {
          "en": {
            "what": "Vercel's collection of agent skills for web development.",
            "use": "Good for React and Next.js projects and for deploying to Vercel.",
            "does": [
              "Checks React code against performance best practices.",
              "Reviews pages against web interface guidelines.",
              "Deploys a project to Vercel."
            ],
            "ask": "Review this component for React performance problems."
          },
          "tr": {
            "what": "Vercel'in web geliştirme için ajan skill'leri koleksiyonu.",
            "use": "React ve Next.js projelerinde ve Vercel'e yayınlamada işe yarar.",
            "does": [
              "React kodunu performans iyi uygulamalarına göre denetler.",
              "Sayfaları web arayüzü yönergelerine göre inceler.",
              "Projeyi Vercel'e yayınlar."
            ],
            "ask": "Bu bileşeni React performans sorunları için incele."
          }
        },
        "setup": [
          {
            "agent": "project",
            "name": "Project",
            "command": "npx skills add vercel-labs/agent-skills",
            "note": {
              "en": "Run in your project folder; the tool asks which skills and agents to set up.",
              "tr": "Proje klasörünüzde çalıştırın; araç hangi skill ve ajanların kurulacağını sorar."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/vercel-labs/agent-skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:expo-skills",
      "name": "expo-skills",
      "description": "Expo's official skills for building apps with Expo and EAS.",
      "type": "skill",
      "author": "expo",
      "repo": "expo/skills",
      "source": "https://github.com/expo/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "kod",
      "pick": {
        "id": "expo-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 26,
        "agents": [
          "claude",
          "codex",
          "opencode"
        ],
        "summary": {
          "en": "The Expo team's skills for React Native apps.",
          "tr": "Expo ekibinin React Native uygulamaları için skill'leri."
        },
        "pitch": {
          "en": "Build, upgrade and ship Expo apps with an agent that knows the tools.",
          "tr": "Expo uygulamalarını araçları bilen bir ajanla kurun, yükseltin, yayınlayın."
        },
        "about": {
          "en": {
            "what": "Expo's official skills for building apps with Expo and EAS.",
            "use": "Good for React Native projects that use Expo Router and EAS.",
            "does": [
              "Sets up routing, native UI and data fetching in Expo apps.",
              "Upgrades Expo SDK versions and migrates modules.",
              "Configures EAS builds, updates, hosting and store submission."
            ],
            "ask": "Upgrade this app to the latest Expo SDK."
          },
          "tr": {
            "what": "Expo ve EAS ile uygulama geliştirmek için Expo'nun resmî skill'leri.",
            "use": "Expo Router ve EAS kullanan React Native projelerinde işe yarar.",
            "does": [
              "Expo uygulamalarında yönlendirme, yerel arayüz ve veri çekmeyi kurar.",
              "Expo SDK sürümlerini yükseltir, modülleri taşır.",
              "EAS derleme, güncelleme, barındırma ve mağaza gönderimini ayarlar."
            ],
            "ask": "Bu uygulamayı en son Expo SDK'ya yükselt."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/expo/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/expo/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:sentry-skills",
      "name": "sentry-skills",
      "description": "Sentry's shared skills for code review, pull requests and writing.",
      "type": "skill",
      "author": "getsentry",
      "repo": "getsentry/skills",
      "source": "https://github.com/getsentry/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "Apache-2.0",
      "category": "kod",
      "pick": {
        "id": "sentry-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 27,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "The skills Sentry's engineers use every day.",
          "tr": "Sentry mühendislerinin her gün kullandığı skill'ler."
        },
        "pitch": {
          "en": "Commits, pull requests and reviews in the style of a seasoned team.",
          "tr": "Deneyimli bir ekibin tarzında commit, pull request ve inceleme."
        },
        "about": {
          "en": {
            "what": "Sentry's shared skills for code review, pull requests and writing.",
            "use": "Good for teams that want consistent commits, reviews and security checks.",
            "does": [
              "Writes commits and pull request descriptions.",
              "Finds bugs and reviews code for security problems.",
              "Iterates on a pull request until its checks pass."
            ],
            "ask": "Review my branch for bugs before I open the pull request."
          },
          "tr": {
            "what": "Sentry'nin kod incelemesi, pull request ve yazım için ortak skill'leri.",
            "use": "Tutarlı commit, inceleme ve güvenlik denetimi isteyen ekipler için işe yarar.",
            "does": [
              "Commit ve pull request açıklamaları yazar.",
              "Hataları bulur, kodu güvenlik sorunları için inceler.",
              "Pull request'i denetimleri geçene kadar düzeltir."
            ],
            "ask": "Pull request açmadan önce dalımı hatalar için incele."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/getsentry/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/getsentry/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:hashicorp-agent-skills",
      "name": "hashicorp-agent-skills",
      "description": "HashiCorp's agent skills for Terraform, Terraform providers and Packer.",
      "type": "skill",
      "author": "hashicorp",
      "repo": "hashicorp/agent-skills",
      "source": "https://github.com/hashicorp/agent-skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MPL-2.0",
      "category": "devops",
      "pick": {
        "id": "hashicorp-agent-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 17,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "HashiCorp's skills for Terraform and Packer.",
          "tr": "HashiCorp'un Terraform ve Packer skill'leri."
        },
        "pitch": {
          "en": "Write, test and refactor Terraform with the maker's own guidance.",
          "tr": "Terraform'u üreticinin kendi rehberliğiyle yazın, test edin, düzenleyin."
        },
        "about": {
          "en": {
            "what": "HashiCorp's agent skills for Terraform, Terraform providers and Packer.",
            "use": "Good for infrastructure code and for building Terraform providers.",
            "does": [
              "Follows the Terraform style guide and writes Terraform tests.",
              "Builds and documents Terraform providers.",
              "Builds machine images with Packer."
            ],
            "ask": "Write Terraform tests for this module."
          },
          "tr": {
            "what": "HashiCorp'un Terraform, Terraform sağlayıcıları ve Packer için ajan skill'leri.",
            "use": "Altyapı kodunda ve Terraform sağlayıcısı geliştirmede işe yarar.",
            "does": [
              "Terraform stil rehberine uyar ve Terraform testleri yazar.",
              "Terraform sağlayıcıları kurar ve belgeler.",
              "Packer ile makine imajları oluşturur."
            ],
            "ask": "Bu modül için Terraform testleri yaz."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/hashicorp/agent-skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/hashicorp/agent-skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:remotion-skills",
      "name": "remotion-skills",
      "description": "Remotion's skills for making videos programmatically with React.",
      "type": "skill",
      "author": "remotion-dev",
      "repo": "remotion-dev/skills",
      "source": "https://github.com/remotion-dev/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": null,
      "category": "video",
      "pick": {
        "id": "remotion-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 12,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "Make videos in React with Remotion.",
          "tr": "Remotion ile React'te video yapın."
        },
        "pitch": {
          "en": "Describe a video and let your agent write the Remotion code.",
          "tr": "Bir video tarif edin, Remotion kodunu ajanınız yazsın."
        },
        "about": {
          "en": {
            "what": "Remotion's skills for making videos programmatically with React.",
            "use": "Good for animated explainers, captions and rendered clips.",
            "does": [
              "Creates Remotion projects and compositions.",
              "Adds captions, media and maps to videos.",
              "Renders videos and follows Remotion's best practices."
            ],
            "ask": "Make a 10-second intro video with our logo and title."
          },
          "tr": {
            "what": "React ile programlı video yapmak için Remotion'ın skill'leri.",
            "use": "Animasyonlu anlatımlar, altyazılar ve işlenmiş klipler için işe yarar.",
            "does": [
              "Remotion projeleri ve kompozisyonları oluşturur.",
              "Videolara altyazı, medya ve harita ekler.",
              "Videoları işler ve Remotion'ın iyi uygulamalarına uyar."
            ],
            "ask": "Logomuz ve başlığımızla 10 saniyelik bir giriş videosu yap."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/remotion-dev/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:matt-pocock-skills",
      "name": "matt-pocock-skills",
      "description": "Matt Pocock's personal collection of agent skills.",
      "type": "skill",
      "author": "mattpocock",
      "repo": "mattpocock/skills",
      "source": "https://github.com/mattpocock/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "kod",
      "pick": {
        "id": "matt-pocock-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 41,
        "agents": [
          "claude"
        ],
        "summary": {
          "en": "Matt Pocock's skills for planning and shipping code.",
          "tr": "Matt Pocock'un kod planlama ve teslim skill'leri."
        },
        "pitch": {
          "en": "Let your agent grill you on a plan before it writes a line.",
          "tr": "Ajanınız tek satır yazmadan önce planınızı sorguya çeksin."
        },
        "about": {
          "en": {
            "what": "Matt Pocock's personal collection of agent skills.",
            "use": "Good for turning ideas into specs and tickets and for test-driven work.",
            "does": [
              "Questions a plan until its gaps are clear.",
              "Turns a plan into a spec and tickets.",
              "Works test-first and reviews code design."
            ],
            "ask": "Grill me on this plan before we start."
          },
          "tr": {
            "what": "Matt Pocock'un kişisel ajan skill koleksiyonu.",
            "use": "Fikirleri şartname ve iş kartlarına dönüştürmede ve test odaklı çalışmada işe yarar.",
            "does": [
              "Bir planı eksikleri belirginleşene kadar sorgular.",
              "Planı şartnameye ve iş kartlarına dönüştürür.",
              "Önce test yazar ve kod tasarımını inceler."
            ],
            "ask": "Başlamadan önce bu plan hakkında beni sorguya çek."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/mattpocock/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:scientific-skills",
      "name": "scientific-skills",
      "description": "K-Dense's large library of scientific skills.",
      "type": "skill",
      "author": "K-Dense-AI",
      "repo": "K-Dense-AI/claude-scientific-skills",
      "source": "https://github.com/K-Dense-AI/claude-scientific-skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "saglik",
      "pick": {
        "id": "scientific-skills",
        "label": {
          "en": "Library",
          "tr": "Kütüphane"
        },
        "skills": 134,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "Skills for science: biology, chemistry and data analysis.",
          "tr": "Bilim için skill'ler: biyoloji, kimya ve veri analizi."
        },
        "pitch": {
          "en": "Put a research assistant that knows the scientific Python stack to work.",
          "tr": "Bilimsel Python araçlarını bilen bir araştırma yardımcısını işe koşun."
        },
        "about": {
          "en": {
            "what": "K-Dense's large library of scientific skills.",
            "use": "Good for research work in the life sciences and data-heavy analysis.",
            "does": [
              "Works with Biopython, AnnData, Astropy and many more libraries.",
              "Searches scientific databases and papers.",
              "Runs exploratory data analysis and writes reports."
            ],
            "ask": "Load this single-cell dataset and summarise its clusters."
          },
          "tr": {
            "what": "K-Dense'in geniş bilimsel skill kütüphanesi.",
            "use": "Yaşam bilimleri araştırmalarında ve yoğun veri analizinde işe yarar.",
            "does": [
              "Biopython, AnnData, Astropy ve daha birçok kütüphaneyle çalışır.",
              "Bilimsel veri tabanlarında ve makalelerde arama yapar.",
              "Keşifsel veri analizi yapar ve rapor yazar."
            ],
            "ask": "Bu tek hücre veri setini yükle ve kümelerini özetle."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "git clone https://github.com/K-Dense-AI/claude-scientific-skills.git",
            "note": {
              "en": "Clone the library, then ask Claude Code to copy the skills you need.",
              "tr": "Kütüphaneyi klonlayın, sonra gereken skill'leri kopyalamasını Claude Code'dan isteyin."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/K-Dense-AI/claude-scientific-skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:context-engineering",
      "name": "context-engineering",
      "description": "Murat Can Koylan's skills on context engineering for agent systems.",
      "type": "skill",
      "author": "muratcankoylan",
      "repo": "muratcankoylan/Agent-Skills-for-Context-Engineering",
      "source": "https://github.com/muratcankoylan/Agent-Skills-for-Context-Engineering",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "ajan",
      "pick": {
        "id": "context-engineering",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 12,
        "agents": [
          "claude",
          "codex",
          "opencode"
        ],
        "summary": {
          "en": "Skills that teach context engineering for agents.",
          "tr": "Ajanlar için bağlam mühendisliği öğreten skill'ler."
        },
        "pitch": {
          "en": "Design agents that keep the right things in context.",
          "tr": "Bağlamda doğru şeyleri tutan ajanlar tasarlayın."
        },
        "about": {
          "en": {
            "what": "Murat Can Koylan's skills on context engineering for agent systems.",
            "use": "Good when you build agents and need memory, evaluation and multi-agent designs.",
            "does": [
              "Explains how context degrades and how to compress it.",
              "Designs memory systems, tools and multi-agent patterns.",
              "Sets up evaluations for agent output."
            ],
            "ask": "Help me design the memory for my support agent."
          },
          "tr": {
            "what": "Murat Can Koylan'ın ajan sistemleri için bağlam mühendisliği skill'leri.",
            "use": "Ajan geliştirirken bellek, değerlendirme ve çoklu ajan tasarımı gerektiğinde işe yarar.",
            "does": [
              "Bağlamın nasıl bozulduğunu ve nasıl sıkıştırılacağını anlatır.",
              "Bellek sistemleri, araçlar ve çoklu ajan kalıpları tasarlar.",
              "Ajan çıktısı için değerlendirmeler kurar."
            ],
            "ask": "Destek ajanımın belleğini tasarlamama yardım et."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/muratcankoylan/Agent-Skills-for-Context-Engineering into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:gemini-skills",
      "name": "gemini-skills",
      "description": "Google's skills for developing with the Gemini API.",
      "type": "skill",
      "author": "google-gemini",
      "repo": "google-gemini/gemini-skills",
      "source": "https://github.com/google-gemini/gemini-skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "Apache-2.0",
      "category": "kod",
      "pick": {
        "id": "gemini-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 4,
        "agents": [
          "claude",
          "codex",
          "antigravity"
        ],
        "summary": {
          "en": "Google's skills for building with the Gemini API.",
          "tr": "Gemini API ile geliştirmek için Google'ın skill'leri."
        },
        "pitch": {
          "en": "Let your agent write current Gemini API code.",
          "tr": "Ajanınız güncel Gemini API kodu yazsın."
        },
        "about": {
          "en": {
            "what": "Google's skills for developing with the Gemini API.",
            "use": "Good for apps that call Gemini, including the Live API.",
            "does": [
              "Writes code against the current Gemini API.",
              "Builds real-time apps with the Live API.",
              "Uses the Interactions API."
            ],
            "ask": "Add a Gemini API call that summarises uploaded files."
          },
          "tr": {
            "what": "Gemini API ile geliştirme için Google'ın skill'leri.",
            "use": "Live API dahil Gemini'yi çağıran uygulamalarda işe yarar.",
            "does": [
              "Güncel Gemini API'ye göre kod yazar.",
              "Live API ile gerçek zamanlı uygulamalar kurar.",
              "Interactions API'yi kullanır."
            ],
            "ask": "Yüklenen dosyaları özetleyen bir Gemini API çağrısı ekle."
          }
        },
        "setup": [
          {
            "agent": "antigravity",
            "name": "Antigravity",
            "command": "Install the skills from https://github.com/google-gemini/gemini-skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Install the skills from https://github.com/google-gemini/gemini-skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:github-mcp",
      "name": "github-mcp",
      "description": "GitHub's own MCP server, also offered as a remote server.",
      "type": "mcp",
      "author": "github",
      "repo": "github/github-mcp-server",
      "source": "https://github.com/github/github-mcp-server",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "kod",
      "pick": {
        "id": "github-mcp",
        "label": {
          "en": "MCP",
          "tr": "MCP"
        },
        "skills": null,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "GitHub's official MCP server.",
          "tr": "GitHub'ın resmî MCP sunucusu."
        },
        "pitch": {
          "en": "Issues, pull requests and code search without leaving your agent.",
          "tr": "Ajanınızdan çıkmadan issue, pull request ve kod araması."
        },
        "about": {
          "en": {
            "what": "GitHub's own MCP server, also offered as a remote server.",
            "use": "Good for agents that work with repositories, issues and pull requests.",
            "does": [
              "Reads repositories and searches code.",
              "Opens and updates issues and pull requests.",
              "Looks at GitHub Actions runs."
            ],
            "ask": "List the open issues labelled bug in this repository."
          },
          "tr": {
            "what": "GitHub'ın kendi MCP sunucusu; uzak sunucu olarak da sunulur.",
            "use": "Depolar, issue'lar ve pull request'lerle çalışan ajanlar için işe yarar.",
            "does": [
              "Depoları okur ve kodda arama yapar.",
              "Issue ve pull request açar, günceller.",
              "GitHub Actions çalışmalarına bakar."
            ],
            "ask": "Bu depodaki bug etiketli açık issue'ları listele."
          }
        },
        "setup": [
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Add the remote MCP server https://api.githubcopilot.com/mcp/ to your MCP configuration under the name github.",
            "note": {
              "en": "GitHub asks for a sign-in or a personal access token.",
              "tr": "GitHub oturum açmanızı ya da kişisel erişim anahtarı ister."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "Add the remote MCP server https://api.githubcopilot.com/mcp/ to your MCP configuration under the name github.",
            "note": {
              "en": "GitHub asks for a sign-in or a personal access token.",
              "tr": "GitHub oturum açmanızı ya da kişisel erişim anahtarı ister."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:exa-web-search",
      "name": "exa-web-search",
      "description": "Exa's MCP server for web search and web crawling.",
      "type": "mcp",
      "author": "exa-labs",
      "repo": "exa-labs/exa-mcp-server",
      "source": "https://github.com/exa-labs/exa-mcp-server",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "veri",
      "pick": {
        "id": "exa-web-search",
        "label": {
          "en": "MCP",
          "tr": "MCP"
        },
        "skills": null,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "Web search and crawling for agents, by Exa.",
          "tr": "Exa'dan ajanlar için web araması ve tarama."
        },
        "pitch": {
          "en": "Give your agent fresh results from the web.",
          "tr": "Ajanınıza webden taze sonuçlar verin."
        },
        "about": {
          "en": {
            "what": "Exa's MCP server for web search and web crawling.",
            "use": "Good when the agent needs current facts, pages or code examples from the web.",
            "does": [
              "Searches the web and returns clean page text.",
              "Crawls a given page.",
              "Finds code examples and documentation."
            ],
            "ask": "Search the web for the latest release notes of this library."
          },
          "tr": {
            "what": "Web araması ve web taraması için Exa'nın MCP sunucusu.",
            "use": "Ajanın webden güncel bilgi, sayfa ya da kod örneği bulması gerektiğinde işe yarar.",
            "does": [
              "Webde arama yapar ve sayfanın temiz metnini verir.",
              "Verilen bir sayfayı tarar.",
              "Kod örnekleri ve belgeler bulur."
            ],
            "ask": "Bu kütüphanenin en son sürüm notlarını webde ara."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "claude mcp add --transport http exa https://mcp.exa.ai/mcp",
            "note": {
              "en": "Run in a terminal.",
              "tr": "Bir terminalde çalıştırın."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Add the remote MCP server https://mcp.exa.ai/mcp to your MCP configuration under the name exa.",
            "note": {
              "en": "Send this to Codex.",
              "tr": "Bunu Codex'e gönderin."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:figma-mcp",
      "name": "figma-mcp",
      "description": "Figma's remote MCP server that gives agents design context.",
      "type": "mcp",
      "author": "figma",
      "repo": "figma/mcp-server-guide",
      "source": "https://github.com/figma/mcp-server-guide",
      "tags": [],
      "install": null,
      "featured": true,
      "license": null,
      "category": "site",
      "pick": {
        "id": "figma-mcp",
        "label": {
          "en": "MCP",
          "tr": "MCP"
        },
        "skills": null,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "Figma's MCP server for design-to-code work.",
          "tr": "Tasarımdan koda iş için Figma'nın MCP sunucusu."
        },
        "pitch": {
          "en": "Turn Figma frames into code that matches the design.",
          "tr": "Figma çerçevelerini tasarıma uyan koda çevirin."
        },
        "about": {
          "en": {
            "what": "Figma's remote MCP server that gives agents design context.",
            "use": "Good for implementing screens from Figma designs.",
            "does": [
              "Reads frames, components and variables from a Figma file.",
              "Gives the agent code hints for a selected design.",
              "Keeps generated code close to the design system."
            ],
            "ask": "Build this Figma frame as a React component."
          },
          "tr": {
            "what": "Ajanlara tasarım bağlamı veren, Figma'nın uzak MCP sunucusu.",
            "use": "Figma tasarımlarından ekran geliştirmede işe yarar.",
            "does": [
              "Figma dosyasından çerçeveleri, bileşenleri ve değişkenleri okur.",
              "Seçilen tasarım için ajana kod ipuçları verir.",
              "Üretilen kodu tasarım sistemine yakın tutar."
            ],
            "ask": "Bu Figma çerçevesini bir React bileşeni olarak kur."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "claude mcp add --transport http figma https://mcp.figma.com/mcp",
            "note": {
              "en": "Run in a terminal, then sign in to Figma from /mcp.",
              "tr": "Terminalde çalıştırın, sonra /mcp üzerinden Figma'ya giriş yapın."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Add the remote MCP server https://mcp.figma.com/mcp to your MCP configuration under the name figma.",
            "note": {
              "en": "Send this to Codex.",
              "tr": "Bunu Codex'e gönderin."
            }
          }
        ]
      }
    },
    {
      "id": "quv-pick:stripe-mcp",
      "name": "stripe-mcp",
      "description": "Stripe's remote MCP server, part of its agent toolkit.",
      "type": "mcp",
      "author": "stripe",
      "repo": "stripe/agent-toolkit",
      "source": "https://github.com/stripe/agent-toolkit",
      "tags": [],
      "install": null,
      "featured": true,
      "license": "MIT",
      "category": "finans",
      "pick": {
        "id": "stripe-mcp",
        "label": {
          "en": "MCP",
          "tr": "MCP"
        },
        "skills": null,
        "agents": [
          "claude",
          "codex"
        ],
        "summary": {
          "en": "Stripe's MCP server for payments work.",
          "tr": "Ödeme işleri için Stripe'ın MCP sunucusu."
        },
        "pitch": {
          "en": "Ask your agent about customers, payments and Stripe's docs.",
          "tr": "Müşteriler, ödemeler ve Stripe belgeleri hakkında ajanınıza sorun."
        },
        "about": {
          "en": {
            "what": "Stripe's remote MCP server, part of its agent toolkit.",
            "use": "Good for building and checking Stripe integrations.",
            "does": [
              "Creates and looks up customers, products and payment links.",
              "Searches Stripe's documentation.",
              "Works against your test or live account, as you sign in."
            ],
            "ask": "Create a payment link for our basic plan in test mode."
          },
          "tr": {
            "what": "Stripe'ın ajan araç setinin parçası olan uzak MCP sunucusu.",
            "use": "Stripe entegrasyonları geliştirmede ve denetlemede işe yarar.",
            "does": [
              "Müşteri, ürün ve ödeme bağlantısı oluşturur ve arar.",
              "Stripe belgelerinde arama yapar.",
              "Giriş yaptığınız test ya da canlı hesapla çalışır."
            ],
            "ask": "Test modunda temel planımız için bir ödeme bağlantısı oluştur."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "claude mcp add --transport http stripe https://mcp.stripe.com",
            "note": {
              "en": "Run in a terminal, then sign in to Stripe from /mcp.",
              "tr": "Terminalde çalıştırın, sonra /mcp üzerinden Stripe'a giriş yapın."
            }
          }
        ]
      }
    },
    {
      "id": "quv-live:gurkerlcli",
      "name": "gurkerlcli",
      "description": "Austrian online grocery shopping via gurkerl.at. Use when user asks about \"groceries\", \"Einkauf\", \"Lebensmittel bestellen\", \"Gurkerl\", shopping cart, or wants to search/order food online in Austria.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/gurkerlcli",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "eticaret",
      "stars": 4944,
      "stats": {
        "downloads": 2453,
        "installs": 1202,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:skill-finder-cn",
      "name": "Skill Finder Cn",
      "description": "Skill 查找器 | Skill Finder. 帮助发现和安装 ClawHub Skills | Discover and install ClawHub Skills. 回答'有什么技能可以X'、'找一个技能' | Answers 'what skill can X', 'find a skill'. 触发...",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/skill-finder-cn",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "diger",
      "stars": 4067,
      "stats": {
        "downloads": 2453,
        "installs": 1202,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:telegram-usage-stats",
      "name": "Telegram Usage Stats",
      "description": "Display session usage statistics (quota, session time, tokens, context)",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/telegram-usage-stats",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "iletisim",
      "stars": 4353,
      "stats": {
        "downloads": 2453,
        "installs": 1202,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 3
      }
    },
    {
      "id": "mcp:com.wallet-connectors/wallet-verifier-mcp",
      "name": "wallet-verifier-mcp",
      "description": "MCP server for verifying EUDI/Talao wallet data via OIDC4VP (pull) for AI agents.",
      "type": "mcp",
      "author": "TalaoDAO",
      "repo": "TalaoDAO/connectors",
      "source": "https://github.com/TalaoDAO/connectors",
      "tags": [
        "remote"
      ],
      "install": {
        "config": {
          "type": "http",
          "url": "https://wallet-connectors.com/mcp"
        },
        "kind": "mcp"
      },
      "featured": false,
      "license": null,
      "category": "finans",
      "stars": 1212,
      "stats": {
        "downloads": 2453,
        "installs": 1202,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 3
      }
    },
    {
      "id": "skill:wshobson/agents:plugins/llm-application-dev/skills/langchain-architecture/SKILL.md",
      "name": "langchain-architecture",
      "description": "Design LLM applications using LangChain 1.x and LangGraph for agents, memory, and tool integration. Use when building LangChain applications, implementing AI agents, or creating complex LLM workflows.",
      "type": "skill",
      "author": "wshobson",
      "repo": "wshobson/agents",
      "source": "https://github.com/wshobson/agents",
      "tags": [],
      "install": {
        "directory": "plugins/llm-application-dev/skills/langchain-architecture",
        "kind": "skill",
        "repo": "wshobson/agents",
        "revision": "367cb6a4a182cf7e9b0a17c9429f7411ddd9cf35"
      },
      "featured": false,
      "license": "MIT",
      "category": "ajan",
      "stars": 2325,
      "stats": {
        "downloads": 2450,
        "installs": 1201,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 2
      }
    },
    {
      "id": "skill:mattpocock/skills:skills/engineering/implement/SKILL.md",
      "name": "implement",
      "description": "Implement a piece of work based on a spec or set of tickets.",
      "type": "skill",
      "author": "mattpocock",
      "repo": "mattpocock/skills",
      "source": "https://github.com/mattpocock/skills",
      "tags": [],
      "install": {
        "directory": "skills/engineering/implement",
        "kind": "skill",
        "repo": "mattpocock/skills",
        "revision": "ed37663cc5fbef691ddfecd080dff42f7e7e350d"
      },
      "featured": false,
      "license": "MIT",
      "category": "diger",
      "stars": 125,
      "stats": {
        "downloads": 2450,
        "installs": 1201,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 2
      }
    },
    {
      "id": "skill:supabase/agent-skills:skills/supabase-postgres-best-practices/SKILL.md",
      "name": "supabase-postgres-best-practices",
      "description": "Postgres performance optimization and best practices from Supabase. Use this skill when writing, reviewing, or optimizing Postgres queries, schema designs, or database configurations.",
      "type": "skill",
      "author": "supabase",
      "repo": "supabase/agent-skills",
      "source": "https://github.com/supabase/agent-skills",
      "tags": [],
      "install": {
        "directory": "skills/supabase-postgres-best-practices",
        "kind": "skill",
        "repo": "supabase/agent-skills",
        "revision": "c6f5a2bec0746a7bf87af17ce5c461d5f4080291"
      },
      "featured": false,
      "license": "MIT",
      "category": "veri",
      "stars": 4153,
      "stats": {
        "downloads": 2447,
        "installs": 1200,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 1
      }
    },
    {
      "id": "skill:openclaw/skills:skills/koba42corp/sage-wallet/sub-skills/sage-options/SKILL.md",
      "name": "sage-options",
      "description": "Sage options protocol operations. Mint options, exercise, transfer, list and manage options contracts.",
      "type": "skill",
      "author": "openclaw",
      "repo": "openclaw/skills",
      "source": "https://github.com/openclaw/skills",
      "tags": [],
      "install": {
        "directory": "skills/koba42corp/sage-wallet/sub-skills/sage-options",
        "kind": "skill",
        "repo": "openclaw/skills",
        "revision": "3a5f649f604cb32910dc9ddb81d9be873b2c3d42"
      },
      "featured": false,
      "license": "MIT",
      "category": "finans",
      "stars": 4011,
      "stats": {
        "downloads": 2447,
        "installs": 1200,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 1
      }
    },
    {
      "id": "quv-live:idealista-cli",
      "name": "Idealista Cli",
      "description": "Use the idealista CLI to search Idealista listings by location (city, town, area, street) and fetch listing details. Apply when a user asks for Idealista marketplace data or needs CLI commands/flags for idealista-cli.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/idealista-cli",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "kod",
      "stars": 3399,
      "stats": {
        "downloads": 2447,
        "installs": 1200,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 1
      }
    },
    {
      "id": "quv-live:intelligent-budget-tracker",
      "name": "Intelligent Budget Tracker",
      "description": "Intelligent budget tracking and financial management library for AI agents - expense tracking, income management, budgets, savings goals, and LLM-powered insights",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/intelligent-budget-tracker",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "finans",
      "stars": 1958,
      "stats": {
        "downloads": 2447,
        "installs": 1200,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 1
      }
    },
    {
      "id": "quv-live:woocommerce",
      "name": "WooCommerce",
      "description": "WooCommerce REST API integration with managed OAuth. Access products, orders, customers, coupons, shipping, taxes, reports, and webhooks. Use this skill when users want to manage e-commerce operations, process orders, or integrate with WooCommerce stores. For other third party apps, use the api-gateway skill (https://clawhub.ai/byungkyu/api-gateway).",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/woocommerce",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "eticaret",
      "stars": 2784,
      "stats": {
        "downloads": 2447,
        "installs": 1200,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 1
      }
    },
    {
      "id": "mcp:com.redpanda/docs-mcp",
      "name": "docs-mcp",
      "description": "Get authoritative answers to questions about Redpanda.",
      "type": "mcp",
      "author": "redpanda-data",
      "repo": "redpanda-data/docs-site",
      "source": "https://github.com/redpanda-data/docs-site",
      "tags": [
        "remote"
      ],
      "install": {
        "config": {
          "type": "http",
          "url": "https://docs.redpanda.com/mcp"
        },
        "kind": "mcp"
      },
      "featured": false,
      "license": null,
      "category": "diger",
      "stars": 3670,
      "stats": {
        "downloads": 2447,
        "installs": 1200,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 1
      }
    },
    {
      "id": "skill:openclaw/skills:skills/vince-winkintel/gitlab-ci-skills/glab-securefile/SKILL.md",
      "name": "glab-securefile",
      "description": "Use when working with glab securefile commands.",
      "type": "skill",
      "author": "openclaw",
      "repo": "openclaw/skills",
      "source": "https://github.com/openclaw/skills",
      "tags": [],
      "install": {
        "directory": "skills/vince-winkintel/gitlab-ci-skills/glab-securefile",
        "kind": "skill",
        "repo": "openclaw/skills",
        "revision": "3a5f649f604cb32910dc9ddb81d9be873b2c3d42"
      },
      "featured": false,
      "license": "MIT",
      "category": "guvenlik",
      "stars": 2166,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "skill:openclaw/skills:skills/bsinriclawd/hvac-estimate-takeoff/pymupdf-pdf-parser-clawdbot-skill/SKILL.md",
      "name": "pymupdf-pdf",
      "description": "Fast local PDF parsing with PyMuPDF (fitz) for Markdown/JSON outputs and optional images/tables. Use when speed matters more than robustness, or as a fallback while heavier parsers are unavailable. Default to single-PDF parsing with per-document output folders.",
      "type": "skill",
      "author": "openclaw",
      "repo": "openclaw/skills",
      "source": "https://github.com/openclaw/skills",
      "tags": [],
      "install": {
        "directory": "skills/bsinriclawd/hvac-estimate-takeoff/pymupdf-pdf-parser-clawdbot-skill",
        "kind": "skill",
        "repo": "openclaw/skills",
        "revision": "3a5f649f604cb32910dc9ddb81d9be873b2c3d42"
      },
      "featured": false,
      "license": "MIT",
      "category": "icerik",
      "stars": 4392,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "quv-live:bybit",
      "name": "Bybit",
      "description": "Bybit exchange integration. Trade spot, derivatives, and perpetuals with up to 100x leverage.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/bybit",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "diger",
      "stars": 3868,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "quv-live:lighthouse-fixer",
      "name": "Lighthouse Fixer",
      "description": "Run Lighthouse audit and get AI fix suggestions. Use when improving performance.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/lighthouse-fixer",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "diger",
      "stars": 3776,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "quv-live:meow-finder",
      "name": "Meow Finder",
      "description": "CLI tool to discover AI tools. Search 40+ curated tools by category, pricing, and use case.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/meow-finder",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "veri",
      "stars": 3727,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "mcp:ai.smithery/a-ariff-canvas-instant-mcp",
      "name": "a-ariff-canvas-instant-mcp",
      "description": "Manage your Canvas coursework with quick access to courses, assignments, and grades. Track upcomin…",
      "type": "mcp",
      "author": "a-ariff",
      "repo": "a-ariff/canvas-instant-mcp",
      "source": "https://github.com/a-ariff/canvas-instant-mcp",
      "tags": [
        "remote"
      ],
      "install": {
        "config": {
          "type": "http",
          "url": "https://server.smithery.ai/@a-ariff/canvas-instant-mcp/mcp"
        },
        "kind": "mcp"
      },
      "featured": false,
      "license": null,
      "category": "modelleme",
      "stars": 1167,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "skill:anthropics/claude-plugins-official:plugins/skill-creator/skills/skill-creator/SKILL.md",
      "name": "skill-creator",
      "description": "Create new skills, modify and improve existing skills, and measure skill performance. Use when users want to create a skill from scratch, edit, or optimize an existing skill, run evals to test a skill, benchmark skill performance with variance analysis, or optimize a skill's description for better triggering accuracy.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/claude-plugins-official",
      "source": "https://github.com/anthropics/claude-plugins-official",
      "tags": [],
      "install": {
        "directory": "plugins/skill-creator/skills/skill-creator",
        "kind": "skill",
        "repo": "anthropics/claude-plugins-official",
        "revision": "340e33aef211d95769d252324854497af871dafe"
      },
      "featured": false,
      "license": "Apache-2.0",
      "category": "veri",
      "stars": 4822,
      "stats": {
        "downloads": 2441,
        "installs": 1198,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 3
      }
    },
    {
      "id": "skill:uipath/skills:skills/uipath-insights/SKILL.md",
      "name": "uipath-insights",
      "description": "UiPath Insights job monitoring via `uip insights` — query job execution metrics, failure analysis, and process performance. Covers job KPIs, failure reasons, completion trends, process breakdowns. Also filter discovery — folders, processes, queues, and machines with recent activity, for choosing exact scope before alerts or filtered queries. For Orchestrator job start/stop/logs→uipath-platform, root-cause analysis of specific errors→uipath-troubleshoot, RPA workflow authoring→uipath-rpa.",
      "type": "skill",
      "author": "UiPath",
      "repo": "UiPath/skills",
      "source": "https://github.com/UiPath/skills",
      "tags": [],
      "install": {
        "directory": "skills/uipath-insights",
        "kind": "skill",
        "repo": "UiPath/skills",
        "revision": "b1206c8b6f9a15589d1d9c30116c4d006e4e9fc2"
      },
      "featured": false,
      "license": "MIT",
      "category": "devops",
      "stars": 3124,
      "stats": {
        "downloads": 2441,
        "installs": 1198,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 3
      }
    },
    {
      "id": "skill:github/awesome-copilot:skills/playwright-generate-test/SKILL.md",
      "name": "playwright-generate-test",
      "description": "Generate a Playwright test based on a scenario using Playwright MCP",
      "type": "skill",
      "author": "github",
      "repo": "github/awesome-copilot",
      "source": "https://github.com/github/awesome-copilot",
      "tags": [],
      "install": {
        "directory": "skills/playwright-generate-test",
        "kind": "skill",
        "repo": "github/awesome-copilot",
        "revision": "ab7544d03d4c49fdd07f5958e1888ad39c4118e2"
      },
      "featured": false,
      "license": "MIT",
      "category": "kod",
      "stars": 3389,
      "stats": {
        "downloads": 2438,
        "installs": 1197,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 2
      }
    },
    {
      "id": "skill:github/awesome-copilot:skills/update-avm-modules-in-bicep/SKILL.md",
      "name": "update-avm-modules-in-bicep",
      "description": "Update Azure Verified Modules (AVM) to latest versions in Bicep files.",
      "type": "skill",
      "author": "github",
      "repo": "github/awesome-copilot",
      "source": "https://github.com/github/awesome-copilot",
      "tags": [],
      "install": {
        "directory": "skills/update-avm-modules-in-bicep",
        "kind": "skill",
        "repo": "github/awesome-copilot",
        "revision": "ab7544d03d4c49fdd07f5958e1888ad39c4118e2"
      },
      "featured": false,
      "license": "MIT",
      "category": "devops",
      "stars": 4672,
      "stats": {
        "downloads": 2438,
        "installs": 1197,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 2
      }
    },
    {
      "id": "skill:composiohq/awesome-claude-skills:composio-skills/hypeauditor-automation/SKILL.md",
      "name": "hypeauditor-automation",
      "description": "Automate Hypeauditor tasks via Rube MCP (Composio). Always search tools first for current schemas.",
      "type": "skill",
      "author": "ComposioHQ",
      "repo": "ComposioHQ/awesome-claude-skills",
      "source": "https://github.com/ComposioHQ/awesome-claude-skills",
      "tags": [],
      "install": {
        "directory": "composio-skills/hypeauditor-automation",
        "kind": "skill",
        "repo": "ComposioHQ/awesome-claude-skills",
        "revision": "f2b5e29bc315f04c8e09591ba275f4c4f7d4b8fe"
      },
      "featured": false,
      "license": null,
      "category": "ajan",
      "stars": 3626,
      "stats": {
        "downloads": 2438,
        "installs": 1197,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 2
      }
    },
    {
      "id": "skill:wshobson/agents:plugins/incident-response/skills/incident-runbook-templates/SKILL.md",
      "name": "incident-runbook-templates",
      "description": "Create structured incident response runbooks with step-by-step procedures, escalation paths, and recovery actions. Use this skill when building a service outage runbook for a payment processing system; creating database incident procedures covering connection pool exhaustion, replication lag, and disk space alerts; onboarding new on-call engineers who need step-by-step recovery guides written for a 3 AM brain; or standardizing escalation matrices across multiple engineering teams.",
      "type": "skill",
      "author": "wshobson",
      "repo": "wshobson/agents",
      "source": "https://github.com/wshobson/agents",
      "tags": [],
      "install": {
        "directory": "plugins/incident-response/skills/incident-runbook-templates",
        "kind": "skill",
        "repo": "wshobson/agents",
        "revision": "367cb6a4a182cf7e9b0a17c9429f7411ddd9cf35"
      },
      "featured": false,
      "license": "MIT",
      "category": "devops",
      "stars": 3761,
      "stats": {
        "downloads": 2438,
        "installs": 1197,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 2
      }
    }
  ],
  "total": 5943,
  "page": 0,
  "pageSize": 24,
  "hasMore": true,
  "origin": "live",
  "places": [
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    null,
    1,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    9,
    10,
    11,
    12,
    13,
    14,
    15,
    16,
    17,
    18,
    19,
    20,
    21,
    22,
    23,
    24
  ]
} as const;

export const liveItem = {
  "id": "quv-live:gurkerlcli",
  "name": "gurkerlcli",
  "description": "Austrian online grocery shopping via gurkerl.at. Use when user asks about \"groceries\", \"Einkauf\", \"Lebensmittel bestellen\", \"Gurkerl\", shopping cart, or wants to search/order food online in Austria.",
  "type": "skill",
  "author": "",
  "repo": "",
  "source": "https://quvskills.com/k/gurkerlcli",
  "tags": [],
  "install": null,
  "featured": false,
  "license": null,
  "category": "eticaret",
  "stars": 4944,
  "stats": {
    "downloads": 2453,
    "installs": 1202,
    "uninstalls": 60,
    "liked": 120,
    "disliked": 3
  }
} as const;

export const resolvedItem = {
  "id": "quv-live:gurkerlcli",
  "name": "gurkerlcli",
  "description": "Austrian online grocery shopping via gurkerl.at. Use when user asks about \"groceries\", \"Einkauf\", \"Lebensmittel bestellen\", \"Gurkerl\", shopping cart, or wants to search/order food online in Austria.",
  "type": "skill",
  "author": "",
  "repo": "",
  "source": "https://clawhub.ai/pasogott/skills/gurkerlcli",
  "tags": [],
  "install": {
    "kind": "skill",
    "owner": "pasogott",
    "provider": "clawhub",
    "slug": "gurkerlcli"
  },
  "featured": false,
  "license": null,
  "category": "eticaret",
  "stars": 4944,
  "stats": {
    "downloads": 2453,
    "installs": 1202,
    "uninstalls": 60,
    "liked": 120,
    "disliked": 3
  }
} as const;

export const chartSearchPage = {
  "items": [
    {
      "id": "quv-pick:anthropic-skills",
      "name": "anthropic-skills",
      "description": "Anthropic's public collection of example skills.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/skills",
      "source": "https://github.com/anthropics/skills",
      "tags": [],
      "install": null,
      "featured": true,
      "license": null,
      "category": "icerik",
      "pick": {
        "id": "anthropic-skills",
        "label": {
          "en": "Skill",
          "tr": "Skill"
        },
        "skills": 18,
        "agents": [
          "claude",
          "codex",
          "opencode"
        ],
        "summary": {
          "en": "Anthropic's own example skills: documents, design and testing.",
          "tr": "Anthropic'in örnek skill'leri: belgeler, tasarım ve test."
        },
        "pitch": {
          "en": "Let your agent read and write Word, PDF, PowerPoint and Excel files.",
          "tr": "Ajanınız Word, PDF, PowerPoint ve Excel dosyalarını okuyup yazsın."
        },
        "about": {
          "en": {
            "what": "Anthropic's public collection of example skills.",
            "use": "Good for document work and as a model for writing your own skills.",
            "does": [
              "Creates and edits docx, pdf, pptx and xlsx files.",
              "Builds web artifacts and tests web apps with Playwright.",
              "Guides you through writing new skills and MCP servers."
            ],
            "ask": "Fill in this PDF form with the details from my notes."
          },
          "tr": {
            "what": "Anthropic'in herkese açık örnek skill koleksiyonu.",
            "use": "Belge işleri için ve kendi skill'inizi yazarken örnek olarak işe yarar.",
            "does": [
              "docx, pdf, pptx ve xlsx dosyaları oluşturur ve düzenler.",
              "Web eserleri kurar, web uygulamalarını Playwright ile test eder.",
              "Yeni skill ve MCP sunucusu yazmada yol gösterir."
            ],
            "ask": "Notlarımdaki bilgilerle bu PDF formunu doldur."
          }
        },
        "setup": [
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "/plugin marketplace add anthropics/skills",
            "note": {
              "en": "Adds the repository as a plugin marketplace.",
              "tr": "Depoyu plugin pazarı olarak ekler."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "/plugin install document-skills@anthropic-agent-skills",
            "note": {
              "en": "Installs the document skills.",
              "tr": "Belge skill'lerini kurar."
            }
          },
          {
            "agent": "claude",
            "name": "Claude Code",
            "command": "git clone https://github.com/anthropics/skills.git\nmkdir -p ~/.claude/skills\ncp -r skills/skills/pdf ~/.claude/skills/",
            "note": {
              "en": "Or copy one skill by hand; here the PDF skill.",
              "tr": "Ya da tek bir skill'i elle kopyalayın; burada PDF skill'i."
            }
          },
          {
            "agent": "codex",
            "name": "Codex",
            "command": "Install the skills from https://github.com/anthropics/skills into my skills folder.",
            "note": {
              "en": "Send this to the agent; it copies the skill folders it needs.",
              "tr": "Bunu ajana gönderin; gereken skill klasörlerini kendisi kopyalar."
            }
          }
        ]
      }
    },
    {
      "id": "quv-live:japanese-tutor",
      "name": "Japanese Tutor",
      "description": "Interactive Japanese learning assistant. Supports vocabulary, grammar, quizzes, roleplay, PDF/DOCX material parsing for study/homework help, and OCR translation.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/japanese-tutor",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "egitim",
      "stars": 4983,
      "stats": {
        "downloads": 1035,
        "installs": 496,
        "uninstalls": 24,
        "liked": 49,
        "disliked": 1
      }
    },
    {
      "id": "skill:github/awesome-copilot:skills/publish-to-pages/SKILL.md",
      "name": "publish-to-pages",
      "description": "Publish presentations and web content to GitHub Pages. Converts PPTX, PDF, HTML, or Google Slides to a live GitHub Pages URL. Handles repo creation, file conversion, Pages enablement, and returns the live URL. Use when the user wants to publish, deploy, or share a presentation or HTML file via GitHub Pages.",
      "type": "skill",
      "author": "github",
      "repo": "github/awesome-copilot",
      "source": "https://github.com/github/awesome-copilot",
      "tags": [],
      "install": {
        "directory": "skills/publish-to-pages",
        "kind": "skill",
        "repo": "github/awesome-copilot",
        "revision": "ab7544d03d4c49fdd07f5958e1888ad39c4118e2"
      },
      "featured": false,
      "license": "MIT",
      "category": "icerik",
      "stars": 4965,
      "stats": {
        "downloads": 618,
        "installs": 307,
        "uninstalls": 15,
        "liked": 30,
        "disliked": 0
      }
    },
    {
      "id": "quv-live:pdf-extract",
      "name": "Pdf Extract",
      "description": "Extract text from PDF files for LLM processing",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/pdf-extract",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4936,
      "stats": {
        "downloads": 163,
        "installs": 72,
        "uninstalls": 3,
        "liked": 7,
        "disliked": 1
      }
    },
    {
      "id": "skill:composiohq/awesome-claude-skills:composio-skills/text-to-pdf-automation/SKILL.md",
      "name": "text-to-pdf-automation",
      "description": "Automate Text To PDF tasks via Rube MCP (Composio). Always search tools first for current schemas.",
      "type": "skill",
      "author": "ComposioHQ",
      "repo": "ComposioHQ/awesome-claude-skills",
      "source": "https://github.com/ComposioHQ/awesome-claude-skills",
      "tags": [],
      "install": {
        "directory": "composio-skills/text-to-pdf-automation",
        "kind": "skill",
        "repo": "ComposioHQ/awesome-claude-skills",
        "revision": "f2b5e29bc315f04c8e09591ba275f4c4f7d4b8fe"
      },
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4929,
      "stats": {
        "downloads": 102,
        "installs": 35,
        "uninstalls": 1,
        "liked": 3,
        "disliked": 0
      }
    },
    {
      "id": "skill:github/awesome-copilot:skills/convert-excel-to-md/SKILL.md",
      "name": "convert-excel-to-md",
      "description": "Converts Excel (.xlsx) workbooks into Markdown so their contents can be accurately analyzed, summarized, searched, or extracted from. Use this skill whenever the user shares, references, or asks about a .xlsx file — even if they don't say \"convert\" or \"markdown\" explicitly. This includes requests to \"read\", \"summarize\", \"review\", \"extract data from\", \"compare\", \"chart\", or \"analyze\" a spreadsheet, workbook, budget, data export, or tracker. Always run the bundled conversion script to produce Markdown first; do not attempt to parse .xlsx content directly or write ad-hoc extraction code. Also use this skill for batch requests involving a whole folder of Excel workbooks. IMPORTANT: When the user references a folder or set of documents containing multiple file types (.pdf, .docx, .xlsx), invoke ALL three sibling skills — convert-pdf-to-md, convert-word-to-md, and convert-excel-to-md — so no file type is silently skipped.",
      "type": "skill",
      "author": "github",
      "repo": "github/awesome-copilot",
      "source": "https://github.com/github/awesome-copilot",
      "tags": [],
      "install": {
        "directory": "skills/convert-excel-to-md",
        "kind": "skill",
        "repo": "github/awesome-copilot",
        "revision": "ab7544d03d4c49fdd07f5958e1888ad39c4118e2"
      },
      "featured": false,
      "license": "MIT",
      "category": "veri",
      "stars": 4884,
      "stats": {
        "downloads": 2193,
        "installs": 1082,
        "uninstalls": 54,
        "liked": 108,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:research-company",
      "name": "Research Company",
      "description": "B2B company research producing professional PDF reports. Use when asked to research a company, analyze a business, create an account profile, or generate market intelligence from a company URL. Outputs a beautifully formatted, downloadable PDF report.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/research-company",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "veri",
      "stars": 4854,
      "stats": {
        "downloads": 1890,
        "installs": 931,
        "uninstalls": 46,
        "liked": 93,
        "disliked": 0
      }
    },
    {
      "id": "quv-live:ai-pdf-builder",
      "name": "Ai Pdf Builder",
      "description": "Generate professional PDFs from Markdown using Pandoc and LaTeX with AI-powered content generation. Creates whitepapers, term sheets, memos, agreements, SAFEs, NDAs, and more.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/ai-pdf-builder",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4823,
      "stats": {
        "downloads": 1048,
        "installs": 517,
        "uninstalls": 25,
        "liked": 51,
        "disliked": 2
      }
    },
    {
      "id": "skill:k-dense-ai/claude-scientific-skills:scientific-skills/open-notebook/SKILL.md",
      "name": "open-notebook",
      "description": "Self-hosted, open-source alternative to Google NotebookLM for AI-powered research and document analysis. Use when organizing research materials into notebooks, ingesting diverse content sources (PDFs, videos, audio, web pages, Office documents), generating AI-powered notes and summaries, creating multi-speaker podcasts from research, chatting with documents using context-aware AI, searching across materials with full-text and vector search, or running custom content transformations. Supports 16+ AI providers including OpenAI, Anthropic, Google, Ollama, Groq, and Mistral with complete data privacy through self-hosting.",
      "type": "skill",
      "author": "K-Dense-AI",
      "repo": "K-Dense-AI/claude-scientific-skills",
      "source": "https://github.com/K-Dense-AI/claude-scientific-skills",
      "tags": [],
      "install": {
        "directory": "scientific-skills/open-notebook",
        "kind": "skill",
        "repo": "K-Dense-AI/claude-scientific-skills",
        "revision": "899a51bfbd63218153b272c9459dcb4a7ae88da6"
      },
      "featured": false,
      "license": "MIT",
      "category": "veri",
      "stars": 4632,
      "stats": {
        "downloads": 130,
        "installs": 61,
        "uninstalls": 3,
        "liked": 6,
        "disliked": 2
      }
    },
    {
      "id": "skill:anthropics/skills:skills/pdf/SKILL.md",
      "name": "pdf",
      "description": "Use this skill whenever the user wants to do anything with PDF files. This includes reading or extracting text/tables from PDFs, combining or merging multiple PDFs into one, splitting PDFs apart, rotating pages, adding watermarks, creating new PDFs, filling PDF forms, encrypting/decrypting PDFs, extracting images, and OCR on scanned PDFs to make them searchable. If the user mentions a .pdf file or asks to produce one, use this skill.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/skills",
      "source": "https://github.com/anthropics/skills",
      "tags": [],
      "install": {
        "directory": "skills/pdf",
        "kind": "skill",
        "repo": "anthropics/skills",
        "revision": "9d2f1ae187231d8199c64b5b762e1bdf2244733d"
      },
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4578,
      "stats": {
        "downloads": 2241,
        "installs": 1098,
        "uninstalls": 54,
        "liked": 109,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:cv-builder",
      "name": "Cv Builder",
      "description": "Generate professional CVs/resumes from YAML using rendercv - multiple templates, PDF output",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/cv-builder",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4547,
      "stats": {
        "downloads": 187,
        "installs": 80,
        "uninstalls": 4,
        "liked": 8,
        "disliked": 1
      }
    },
    {
      "id": "skill:k-dense-ai/claude-scientific-skills:scientific-skills/treatment-plans/SKILL.md",
      "name": "treatment-plans",
      "description": "Generate concise (3-4 page), focused medical treatment plans in LaTeX/PDF format for all clinical specialties. Supports general medical treatment, rehabilitation therapy, mental health care, chronic disease management, perioperative care, and pain management. Includes SMART goal frameworks, evidence-based interventions with minimal text citations, regulatory compliance (HIPAA), and professional formatting. Prioritizes brevity and clinical actionability.",
      "type": "skill",
      "author": "K-Dense-AI",
      "repo": "K-Dense-AI/claude-scientific-skills",
      "source": "https://github.com/K-Dense-AI/claude-scientific-skills",
      "tags": [],
      "install": {
        "directory": "scientific-skills/treatment-plans",
        "kind": "skill",
        "repo": "K-Dense-AI/claude-scientific-skills",
        "revision": "899a51bfbd63218153b272c9459dcb4a7ae88da6"
      },
      "featured": false,
      "license": "MIT",
      "category": "saglik",
      "stars": 4466,
      "stats": {
        "downloads": 2053,
        "installs": 1002,
        "uninstalls": 50,
        "liked": 100,
        "disliked": 3
      }
    },
    {
      "id": "skill:openclaw/skills:skills/bsinriclawd/hvac-estimate-takeoff/pymupdf-pdf-parser-clawdbot-skill/SKILL.md",
      "name": "pymupdf-pdf",
      "description": "Fast local PDF parsing with PyMuPDF (fitz) for Markdown/JSON outputs and optional images/tables. Use when speed matters more than robustness, or as a fallback while heavier parsers are unavailable. Default to single-PDF parsing with per-document output folders.",
      "type": "skill",
      "author": "openclaw",
      "repo": "openclaw/skills",
      "source": "https://github.com/openclaw/skills",
      "tags": [],
      "install": {
        "directory": "skills/bsinriclawd/hvac-estimate-takeoff/pymupdf-pdf-parser-clawdbot-skill",
        "kind": "skill",
        "repo": "openclaw/skills",
        "revision": "3a5f649f604cb32910dc9ddb81d9be873b2c3d42"
      },
      "featured": false,
      "license": "MIT",
      "category": "icerik",
      "stars": 4392,
      "stats": {
        "downloads": 2444,
        "installs": 1199,
        "uninstalls": 59,
        "liked": 119,
        "disliked": 0
      }
    },
    {
      "id": "skill:anthropics/skills:skills/docx/SKILL.md",
      "name": "docx",
      "description": "Use this skill whenever the user wants to create, read, edit, or manipulate Word documents (.docx files). Triggers include: any mention of 'Word doc', 'word document', '.docx', or requests to produce professional documents with formatting like tables of contents, headings, page numbers, or letterheads. Also use when extracting or reorganizing content from .docx files, inserting or replacing images in documents, performing find-and-replace in Word files, working with tracked changes or comments, or converting content into a polished Word document. If the user asks for a 'report', 'memo', 'letter', 'template', or similar deliverable as a Word or .docx file, use this skill. Do NOT use for PDFs, spreadsheets, Google Docs, or general coding tasks unrelated to document generation.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/skills",
      "source": "https://github.com/anthropics/skills",
      "tags": [],
      "install": {
        "directory": "skills/docx",
        "kind": "skill",
        "repo": "anthropics/skills",
        "revision": "9d2f1ae187231d8199c64b5b762e1bdf2244733d"
      },
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4391,
      "stats": {
        "downloads": 224,
        "installs": 109,
        "uninstalls": 5,
        "liked": 10,
        "disliked": 2
      }
    },
    {
      "id": "quv-live:word-automation",
      "name": "Word Automation",
      "description": "Automate common Word/WPS document operations on Windows via COM (read text, replace, insert, headings, headers/footers, page breaks, merge, split, export to PDF/TXT, add/replace images). Use for single-document actions (no batch).",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/word-automation",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4303,
      "stats": {
        "downloads": 57,
        "installs": 20,
        "uninstalls": 1,
        "liked": 2,
        "disliked": 1
      }
    },
    {
      "id": "skill:wshobson/agents:plugins/file-conversion/skills/file-conversion/SKILL.md",
      "name": "file-conversion",
      "description": "Convert files between formats — PDF to Word, HEIC to JPG, MP4 to MP3, CSV to JSON, EPUB to MOBI, and 999 total routes across images, video, audio, documents, data, fonts, ebooks, and archives. Free via changethisfile.com, no API key or signup. Use when the user needs a file converted to a different format.",
      "type": "skill",
      "author": "wshobson",
      "repo": "wshobson/agents",
      "source": "https://github.com/wshobson/agents",
      "tags": [],
      "install": {
        "directory": "plugins/file-conversion/skills/file-conversion",
        "kind": "skill",
        "repo": "wshobson/agents",
        "revision": "367cb6a4a182cf7e9b0a17c9429f7411ddd9cf35"
      },
      "featured": false,
      "license": "MIT",
      "category": "pazarlama",
      "stars": 4278,
      "stats": {
        "downloads": 944,
        "installs": 449,
        "uninstalls": 22,
        "liked": 44,
        "disliked": 2
      }
    },
    {
      "id": "skill:github/awesome-copilot:skills/latchshot-page-capture/SKILL.md",
      "name": "latchshot-page-capture",
      "description": "Use this skill when a user needs a screenshot, website thumbnail, full-page capture, or PDF of a public HTTP(S) webpage saved as a local artifact through Latchshot, including report, QA, archive, and social-preview workflows. Do not use it for private or authenticated pages, raw HTML, scraping or extraction, arbitrary browser actions, CAPTCHA or anti-bot bypass, or local-file capture.",
      "type": "skill",
      "author": "github",
      "repo": "github/awesome-copilot",
      "source": "https://github.com/github/awesome-copilot",
      "tags": [],
      "install": {
        "directory": "skills/latchshot-page-capture",
        "kind": "skill",
        "repo": "github/awesome-copilot",
        "revision": "ab7544d03d4c49fdd07f5958e1888ad39c4118e2"
      },
      "featured": false,
      "license": "MIT",
      "category": "site",
      "stars": 4189,
      "stats": {
        "downloads": 1015,
        "installs": 506,
        "uninstalls": 25,
        "liked": 50,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:pdf-merge-split",
      "name": "Pdf Merge Split",
      "description": "Combine multiple PDFs or split into separate files",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/pdf-merge-split",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4180,
      "stats": {
        "downloads": 772,
        "installs": 375,
        "uninstalls": 18,
        "liked": 37,
        "disliked": 0
      }
    },
    {
      "id": "quv-live:deepread-ocr",
      "name": "Deepread OCR",
      "description": "OCR that never fails silently. Multi-pass document processing API with intelligent quality review flags. Extract text and structured data from PDFs with AI-powered confidence scoring. Free tier - 2,000 pages/month.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/deepread-ocr",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 4116,
      "stats": {
        "downloads": 1399,
        "installs": 684,
        "uninstalls": 34,
        "liked": 68,
        "disliked": 1
      }
    },
    {
      "id": "skill:anthropics/claude-plugins-official:plugins/math-olympiad/skills/math-olympiad/SKILL.md",
      "name": "math-olympiad",
      "description": "Solve competition math problems (IMO, Putnam, USAMO, AIME) with adversarial verification that catches the errors self-verification misses. Activates when asked to 'solve this IMO problem', 'prove this olympiad inequality', 'verify this competition proof', 'find a counterexample', 'is this proof correct', or for any problem with 'IMO', 'Putnam', 'USAMO', 'olympiad', or 'competition math' in it. Uses pure reasoning (no tools) — then a fresh-context adversarial verifier attacks the proof using specific failure patterns, not generic 'check logic'. Outputs calibrated confidence — will say 'no confident solution' rather than bluff. If LaTeX is available, produces a clean PDF after verification passes.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/claude-plugins-official",
      "source": "https://github.com/anthropics/claude-plugins-official",
      "tags": [],
      "install": {
        "directory": "plugins/math-olympiad/skills/math-olympiad",
        "kind": "skill",
        "repo": "anthropics/claude-plugins-official",
        "revision": "340e33aef211d95769d252324854497af871dafe"
      },
      "featured": false,
      "license": "Apache-2.0",
      "category": "guvenlik",
      "stars": 3997,
      "stats": {
        "downloads": 2241,
        "installs": 1098,
        "uninstalls": 54,
        "liked": 109,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:review-contract-2",
      "name": "review-contract",
      "description": "Reviews a contract in plain English, surfaces red flags with severity ratings, and produces a marked-up docx/PDF with suggested redlines. Accepts optional file path or DocuSign envelope ID.",
      "type": "skill",
      "author": "anthropics",
      "repo": "anthropics/knowledge-work-plugins",
      "source": "https://github.com/anthropics/knowledge-work-plugins",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "is",
      "stars": 3985,
      "stats": {
        "downloads": 1717,
        "installs": 840,
        "uninstalls": 42,
        "liked": 84,
        "disliked": 1
      }
    },
    {
      "id": "mcp:ai.smithery/morosss-sdfsdf",
      "name": "morosss-sdfsdf",
      "description": "Find academic papers across major sources like arXiv, PubMed, bioRxiv, and more. Download PDFs whe…",
      "type": "mcp",
      "author": "morosss",
      "repo": "morosss/sdfsdf",
      "source": "https://github.com/morosss/sdfsdf",
      "tags": [
        "remote"
      ],
      "install": {
        "config": {
          "type": "http",
          "url": "https://server.smithery.ai/@morosss/sdfsdf/mcp"
        },
        "kind": "mcp"
      },
      "featured": false,
      "license": null,
      "category": "egitim",
      "stars": 3969,
      "stats": {
        "downloads": 1615,
        "installs": 806,
        "uninstalls": 40,
        "liked": 80,
        "disliked": 3
      }
    },
    {
      "id": "quv-live:canva-connect",
      "name": "Canva Connect",
      "description": "Manage Canva designs, assets, and folders via the Connect API.\n\nWHAT IT CAN DO:\n- List/search/organize designs and folders\n- Export finished designs (PNG/PDF/JPG)\n- Upload images to asset library\n- Autofill brand templates with data\n- Create blank designs (doc/presentation/whiteboard/custom)\n\nWHAT IT CANNOT DO:\n- Add content to designs (text, shapes, elements)\n- Edit existing design content\n- Upload documents (images only)\n- AI design generation\n\nBest for: asset pipelines, export automation, organization, template autofill.\nTriggers: /canva, \"upload to canva\", \"export design\", \"list my designs\", \"canva folder\".",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://quvskills.com/k/canva-connect",
      "tags": [],
      "install": null,
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 3948,
      "stats": {
        "downloads": 730,
        "installs": 361,
        "uninstalls": 18,
        "liked": 36,
        "disliked": 2
      }
    },
    {
      "id": "skill:composiohq/awesome-claude-skills:document-skills/pdf/SKILL.md",
      "name": "pdf",
      "description": "Comprehensive PDF manipulation toolkit for extracting text and tables, creating new PDFs, merging/splitting documents, and handling forms. When Claude needs to fill in a PDF form or programmatically process, generate, or analyze PDF documents at scale.",
      "type": "skill",
      "author": "ComposioHQ",
      "repo": "ComposioHQ/awesome-claude-skills",
      "source": "https://github.com/ComposioHQ/awesome-claude-skills",
      "tags": [],
      "install": {
        "directory": "document-skills/pdf",
        "kind": "skill",
        "repo": "ComposioHQ/awesome-claude-skills",
        "revision": "f2b5e29bc315f04c8e09591ba275f4c4f7d4b8fe"
      },
      "featured": false,
      "license": null,
      "category": "icerik",
      "stars": 3914,
      "stats": {
        "downloads": 1032,
        "installs": 495,
        "uninstalls": 24,
        "liked": 49,
        "disliked": 0
      }
    },
    {
      "id": "skill:composiohq/awesome-claude-skills:composio-skills/craftmypdf-automation/SKILL.md",
      "name": "craftmypdf-automation",
      "description": "Automate Craftmypdf tasks via Rube MCP (Composio). Always search tools first for current schemas.",
      "type": "skill",
      "author": "ComposioHQ",
      "repo": "ComposioHQ/awesome-claude-skills",
      "source": "https://github.com/ComposioHQ/awesome-claude-skills",
      "tags": [],
      "install": {
        "directory": "composio-skills/craftmypdf-automation",
        "kind": "skill",
        "repo": "ComposioHQ/awesome-claude-skills",
        "revision": "f2b5e29bc315f04c8e09591ba275f4c4f7d4b8fe"
      },
      "featured": false,
      "license": null,
      "category": "ajan",
      "stars": 3898,
      "stats": {
        "downloads": 27,
        "installs": 10,
        "uninstalls": 0,
        "liked": 1,
        "disliked": 3
      }
    }
  ],
  "total": 88,
  "page": 0,
  "pageSize": 24,
  "hasMore": true,
  "origin": "live",
  "places": [
    null,
    1,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    9,
    10,
    11,
    12,
    13,
    14,
    15,
    16,
    17,
    18,
    19,
    20,
    21,
    22,
    23,
    24
  ]
} as const;

export const favoritesPage = {
  "items": [
    {
      "id": "quv-live:gurkerlcli",
      "name": "gurkerlcli",
      "description": "Austrian online grocery shopping via gurkerl.at. Use when user asks about \"groceries\", \"Einkauf\", \"Lebensmittel bestellen\", \"Gurkerl\", shopping cart, or wants to search/order food online in Austria.",
      "type": "skill",
      "author": "",
      "repo": "",
      "source": "https://clawhub.ai/pasogott/skills/gurkerlcli",
      "tags": [],
      "install": {
        "kind": "skill",
        "owner": "pasogott",
        "provider": "clawhub",
        "slug": "gurkerlcli"
      },
      "featured": false,
      "license": null,
      "category": "eticaret",
      "stars": 4944,
      "stats": {
        "downloads": 2453,
        "installs": 1202,
        "uninstalls": 60,
        "liked": 120,
        "disliked": 3
      }
    }
  ],
  "total": 1,
  "page": 0,
  "pageSize": 3,
  "origin": "local"
} as const;
