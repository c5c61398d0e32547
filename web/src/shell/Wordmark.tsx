export function Wordmark({ className }: { className?: string }) {
  return (
    <svg className={["quv-wordmark", className].filter(Boolean).join(" ")} viewBox="0 0 328 172" role="img" aria-label="QUV skills">
      <rect x="8" y="38" width="96" height="96" rx="24" fill="#FE8C04" />
      <path d="M38 70h36v36H38z" fill="none" stroke="#070709" strokeWidth="10" strokeLinejoin="round" />
      <text x="124" y="102" fontFamily="var(--sys-font-ui)" fontSize="40" fontWeight="600" fill="var(--sys-logo-ink, #FBF6EE)">
        QUV skills
      </text>
    </svg>
  );
}
