/** The service's site; the host's copy is compiled into the program. */
export const SITE_URL = "https://quvskills.com";
export const SITE_HOST = new URL(SITE_URL).host;
export const GITHUB_HOST = "github.com";
export const SKILLS_REGISTRY_HOST = "clawhub.ai";
export const MCP_REGISTRY_HOST = "registry.modelcontextprotocol.io";
